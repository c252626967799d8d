import type { PictureTable } from '../scenes';

/** The launcher pictures of the tour, keyed "./<language>/<scene>.webp", as served asset URLs. */
export const tourPictures: PictureTable = import.meta.glob<string>('./*/*.webp', {
  eager: true,
  query: '?url',
  import: 'default',
});

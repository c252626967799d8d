import type { ReactElement } from 'react';

// The window caption's glyphs: 10×10 drawings stroked in the text colour, so that hover colours
// reach them through `color`.

function Glyph({ children }: { children: ReactElement | ReactElement[] }) {
  return (
    <svg viewBox="0 0 10 10" aria-hidden="true" fill="none" stroke="currentColor" strokeWidth={1}>
      {children}
    </svg>
  );
}

export const captionGlyphs = {
  minimize: (
    <Glyph>
      <path d="M0 5h10" />
    </Glyph>
  ),
  maximize: (
    <Glyph>
      <rect x={0.5} y={0.5} width={9} height={9} rx={1} fill="none" />
    </Glyph>
  ),
  restore: (
    <Glyph>
      <rect x={0.5} y={2.5} width={7} height={7} rx={1} fill="none" />
      <path d="M2.5 2.5v-1a1 1 0 0 1 1-1h5a1 1 0 0 1 1 1v5a1 1 0 0 1-1 1h-1" fill="none" />
    </Glyph>
  ),
  close: (
    <Glyph>
      <path d="M0.5 0.5l9 9M9.5 0.5l-9 9" />
    </Glyph>
  ),
} as const;

import { TintedMark, type TintedMarkProps } from '../assets/brand/TintedMark';

/** The product's mark, in the accent colour unless `tint` is false. */
export function Logo({ size = 2, tint = true, ...rest }: TintedMarkProps) {
  return <TintedMark size={size} tint={tint} {...rest} />;
}

import type { ComponentPropsWithoutRef } from 'react';
import { TintedMark, type TintedMarkProps } from '../assets/brand/TintedMark';
import { joinClasses } from '../lib/joinClasses';
import './Logo.css';

/** The product's mark, in the accent colour unless `tint` is false. */
export function Logo({ size = 2, tint = true, ...rest }: TintedMarkProps) {
  return <TintedMark size={size} tint={tint} {...rest} />;
}

export function Wordmark({ className, ...rest }: ComponentPropsWithoutRef<'span'>) {
  return (
    <span {...rest} className={joinClasses('qo-wordmark', className)}>
      NyxolLauncher
    </span>
  );
}

export function BrandTag({ className, ...rest }: ComponentPropsWithoutRef<'span'>) {
  return <span {...rest} className={joinClasses('qo-brand-tag', className)} />;
}

import type { ComponentPropsWithoutRef } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './BrandTag.css';

/** A short label in the accent colour beside the brand, such as the version. */
export function BrandTag({ className, ...rest }: ComponentPropsWithoutRef<'span'>) {
  return <span {...rest} className={joinClasses('qo-brand-tag', className)} />;
}

import type { ComponentPropsWithoutRef } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './Wordmark.css';

/** The product's name, set in the brand's lettering. */
export function Wordmark({ className, ...rest }: ComponentPropsWithoutRef<'span'>) {
  return (
    <span {...rest} className={joinClasses('qo-wordmark', className)}>
      NyxolLauncher
    </span>
  );
}

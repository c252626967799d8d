import type { ComponentPropsWithoutRef } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './Kbd.css';

/** A keyboard key, as in "press Space". */
export function Kbd({ className, ...rest }: ComponentPropsWithoutRef<'kbd'>) {
  return <kbd {...rest} className={joinClasses('qo-kbd', className)} />;
}

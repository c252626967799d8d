import type { ComponentPropsWithoutRef } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './Spinner.css';

export function Spinner({ className, ...rest }: ComponentPropsWithoutRef<'svg'>) {
  return (
    <svg {...rest} className={joinClasses('qo-spinner', className)} viewBox="0 0 24 24" fill="none" aria-hidden="true">
      <circle cx={12} cy={12} r={9} strokeWidth={2.5} pathLength={100} />
    </svg>
  );
}

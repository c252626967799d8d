import type { ComponentPropsWithoutRef } from 'react';
import { joinClasses } from '../lib/joinClasses';
import { clamp } from '../lib/numbers';
import { wholePercent } from '../lib/percent';
import './ProgressBar.css';

export interface ProgressBarProps extends Omit<ComponentPropsWithoutRef<'div'>, 'role'> {
  /** A fraction from 0 to 1, or null while there is no estimate. */
  value: number | null;
  size?: 'md' | 'sm';
  tone?: string;
  label?: string;
}

export function ProgressBar({ value, size = 'md', tone = 'accent', label, className, ...rest }: ProgressBarProps) {
  const fraction = value === null ? null : clamp(value, 0, 1);
  return (
    <div
      {...rest}
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={fraction === null ? undefined : wholePercent(fraction)}
      data-state={fraction === null ? 'indeterminate' : 'determinate'}
      data-tone={tone}
      className={joinClasses('qo-progress', size === 'sm' && 'qo-progress--sm', className)}
    >
      <div
        className="qo-progress__bar"
        style={fraction === null ? undefined : { transform: `scaleX(${fraction})` }}
      />
    </div>
  );
}

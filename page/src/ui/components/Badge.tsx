import type { ComponentPropsWithoutRef, ReactNode } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './Badge.css';

export interface BadgeProps extends ComponentPropsWithoutRef<'span'> {
  tone?: 'neutral' | 'accent';
  icon?: ReactNode;
}

export function Badge({ tone = 'neutral', icon, className, children, ...rest }: BadgeProps) {
  return (
    <span {...rest} className={joinClasses('qo-badge', tone === 'accent' && 'qo-badge--accent', className)}>
      {icon}
      {children}
    </span>
  );
}

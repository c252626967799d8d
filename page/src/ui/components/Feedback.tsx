import { CircleCheck, Info, OctagonAlert, TriangleAlert } from 'lucide-react';
import type { ComponentPropsWithoutRef, ReactNode } from 'react';
import { joinClasses } from '../lib/joinClasses';
import { wholePercent } from '../lib/percent';
import './Feedback.css';

export function Spinner({ className, ...rest }: ComponentPropsWithoutRef<'svg'>) {
  return (
    <svg {...rest} className={joinClasses('qo-spinner', className)} viewBox="0 0 24 24" fill="none" aria-hidden="true">
      <circle cx={12} cy={12} r={9} strokeWidth={2.5} pathLength={100} />
    </svg>
  );
}

export interface ProgressBarProps extends Omit<ComponentPropsWithoutRef<'div'>, 'role'> {
  /** A fraction from 0 to 1, or null while there is no estimate. */
  value: number | null;
  size?: 'md' | 'sm';
  tone?: string;
  label?: string;
}

export function ProgressBar({ value, size = 'md', tone = 'accent', label, className, ...rest }: ProgressBarProps) {
  const fraction = value === null ? null : Math.min(1, Math.max(0, value));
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

export type BannerLevel = 'info' | 'warning' | 'critical' | 'success' | 'accent';

const bannerIcons: Record<BannerLevel, ReactNode> = {
  info: <Info />,
  accent: <Info />,
  success: <CircleCheck />,
  warning: <TriangleAlert />,
  critical: <OctagonAlert />,
};

export interface BannerProps extends Omit<ComponentPropsWithoutRef<'div'>, 'title'> {
  level?: BannerLevel;
  title: ReactNode;
  message?: ReactNode;
  icon?: ReactNode;
  actions?: ReactNode;
}

export function Banner({ level = 'info', title, message, icon, actions, className, ...rest }: BannerProps) {
  const urgent = level === 'critical' || level === 'warning';
  return (
    <div
      {...rest}
      role={urgent ? 'alert' : 'status'}
      className={joinClasses('qo-banner', level !== 'info' && `qo-banner--${level}`, className)}
    >
      {icon ?? bannerIcons[level]}
      <div className="qo-banner__text">
        <span className="qo-banner__title">{title}</span>
        {message ? <span className="qo-banner__message"> — {message}</span> : null}
      </div>
      {actions ? <div className="qo-banner__actions">{actions}</div> : null}
    </div>
  );
}

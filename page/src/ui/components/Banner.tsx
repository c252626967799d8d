import { CircleCheck, Info, OctagonAlert, TriangleAlert } from 'lucide-react';
import type { ComponentPropsWithoutRef, ReactNode } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './Banner.css';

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
  /**
   * A live region by default (an alert when urgent). False where the page says the banner's words
   * itself: a live banner is heard again each time its text changes, a language switch too. A
   * quiet banner is a note, still found as one by a screen reader.
   */
  live?: boolean;
}

export function Banner({ level = 'info', title, message, icon, actions, live = true, className, ...rest }: BannerProps) {
  const urgent = level === 'critical' || level === 'warning';
  return (
    <div
      {...rest}
      role={live ? (urgent ? 'alert' : 'status') : 'note'}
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

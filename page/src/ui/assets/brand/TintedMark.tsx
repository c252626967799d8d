import { useSyncExternalStore, type ComponentPropsWithoutRef } from 'react';
import { joinClasses } from '../../lib/joinClasses';
import { noSubscription } from '../../lib/noSubscription';
import { currentTintFilter, subscribeToAccent } from './accentTintStore';
import './TintedMark.css';

export interface TintedMarkProps extends ComponentPropsWithoutRef<'span'> {
  /** Width and height in rem. */
  size?: number;
  /** Shows the mark in the accent colour. */
  tint?: boolean;
}

const noTint = () => '';

/** The logo mark picture, recoloured to the accent by a CSS filter. */
export function TintedMark({ size = 2, tint = true, className, style, ...rest }: TintedMarkProps) {
  const filter = useSyncExternalStore(
    tint ? subscribeToAccent : noSubscription,
    tint ? currentTintFilter : noTint,
    noTint,
  );
  const hidden = rest['aria-hidden'] === true || rest['aria-hidden'] === 'true';

  return (
    <span
      role={hidden ? undefined : 'img'}
      aria-label={hidden ? undefined : 'NyxolLauncher'}
      {...rest}
      className={joinClasses('qo-logo', className)}
      style={{
        width: `${size}rem`,
        height: `${size}rem`,
        ...(filter ? { filter } : null),
        ...style,
      }}
    />
  );
}

import { Slot } from '@radix-ui/react-slot';
import type { ComponentPropsWithRef, MouseEvent, ReactNode } from 'react';
import { dataFlag } from '../lib/dataFlag';
import { joinClasses } from '../lib/joinClasses';
import { Spinner } from './Spinner';
import './Button.css';

export type ButtonVariant = 'secondary' | 'primary' | 'ghost';
/** `icon` and `icon-sm` are square and hold only the icon. */
export type ButtonSize = 'md' | 'sm' | 'icon' | 'icon-sm';

const sizeClasses: Record<ButtonSize, string | false> = {
  md: false,
  sm: 'qo-btn--sm',
  icon: 'qo-btn--icon',
  'icon-sm': 'qo-btn--sm qo-btn--icon',
};

export interface ButtonProps extends ComponentPropsWithRef<'button'> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  block?: boolean;
  loading?: boolean;
  icon?: ReactNode;
  iconRight?: ReactNode;
  /** Lends the button's classes and properties to the only child instead of rendering a button. */
  asChild?: boolean;
}

export function Button({
  variant = 'secondary',
  size = 'md',
  block = false,
  loading = false,
  icon,
  iconRight,
  asChild = false,
  disabled,
  type = 'button',
  className,
  children,
  ...rest
}: ButtonProps) {
  const classes = joinClasses(
    'qo-btn',
    variant !== 'secondary' && `qo-btn--${variant}`,
    sizeClasses[size],
    block && 'qo-btn--block',
    className,
  );
  const state = { 'data-loading': dataFlag(loading), 'aria-busy': loading ? ('true' as const) : undefined };
  if (asChild) {
    // A borrowed element such as a link has no disabled state of its own: it is announced as
    // disabled, and a click on it does nothing.
    const inert = disabled || loading;
    const onClick = (event: MouseEvent<HTMLButtonElement>) => {
      if (inert) event.preventDefault();
      else rest.onClick?.(event);
    };
    return (
      <Slot {...rest} {...state} aria-disabled={inert ? 'true' : undefined} onClick={onClick} className={classes}>
        {children}
      </Slot>
    );
  }
  return (
    <button {...rest} {...state} type={type} disabled={disabled || loading} className={classes}>
      {loading ? <Spinner /> : icon}
      {children === null || children === undefined ? null : <span className="qo-btn__label">{children}</span>}
      {iconRight}
    </button>
  );
}

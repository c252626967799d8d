import { Slot } from '@radix-ui/react-slot';
import type { ComponentPropsWithRef, ReactNode } from 'react';
import { joinClasses, type ClassPart } from '../lib/joinClasses';
import { Spinner } from './Feedback';
import { Tooltip, type TooltipProps } from './Tooltip';
import './Button.css';

export type ButtonVariant = 'secondary' | 'primary' | 'ghost';
export type ButtonSize = 'md' | 'sm';

function buttonClasses(variant: ButtonVariant, size: ButtonSize, ...more: ClassPart[]): string {
  return joinClasses(
    'qo-btn',
    variant !== 'secondary' && `qo-btn--${variant}`,
    size === 'sm' && 'qo-btn--sm',
    ...more,
  );
}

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
  const classes = buttonClasses(variant, size, block && 'qo-btn--block', className);
  if (asChild) {
    return (
      <Slot {...rest} className={classes}>
        {children}
      </Slot>
    );
  }
  return (
    <button
      {...rest}
      type={type}
      disabled={disabled || loading}
      data-loading={loading ? 'true' : undefined}
      aria-busy={loading ? 'true' : undefined}
      className={classes}
    >
      {loading ? <Spinner /> : icon}
      {children === null || children === undefined ? null : <span className="qo-btn__label">{children}</span>}
      {iconRight}
    </button>
  );
}

export interface IconButtonProps extends Omit<ComponentPropsWithRef<'button'>, 'children'> {
  /** The accessible name, and the tooltip's text. */
  label: string;
  tooltip?: boolean;
  tooltipSide?: TooltipProps['side'];
  shortcut?: ReactNode;
  variant?: ButtonVariant;
  size?: ButtonSize;
  loading?: boolean;
  children?: ReactNode;
}

export function IconButton({
  label,
  tooltip = true,
  tooltipSide,
  shortcut,
  variant = 'ghost',
  size = 'md',
  loading = false,
  disabled,
  type = 'button',
  className,
  children,
  ...rest
}: IconButtonProps) {
  const button = (
    <button
      {...rest}
      type={type}
      aria-label={label}
      disabled={disabled || loading}
      aria-busy={loading ? 'true' : undefined}
      className={buttonClasses(variant, size, 'qo-btn--icon', className)}
    >
      {loading ? <Spinner /> : children}
    </button>
  );
  if (!tooltip) return button;
  return (
    <Tooltip content={label} side={tooltipSide} shortcut={shortcut}>
      {button}
    </Tooltip>
  );
}

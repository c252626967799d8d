import type { ReactNode } from 'react';
import { Button, type ButtonProps } from './Button';
import { Tooltip, type TooltipProps } from './Tooltip';

export interface IconButtonProps extends Omit<ButtonProps, 'size' | 'icon' | 'iconRight' | 'asChild' | 'block'> {
  /** The accessible name, and the tooltip's text. */
  label: string;
  tooltip?: boolean;
  tooltipSide?: TooltipProps['side'];
  shortcut?: ReactNode;
  size?: 'md' | 'sm';
  /** The icon. */
  children?: ReactNode;
}

/** A square button that shows only its icon, named by its label and, by default, explained by a tooltip. */
export function IconButton({
  label,
  tooltip = true,
  tooltipSide,
  shortcut,
  variant = 'ghost',
  size = 'md',
  children,
  ...rest
}: IconButtonProps) {
  const button = (
    <Button {...rest} variant={variant} size={size === 'sm' ? 'icon-sm' : 'icon'} icon={children} aria-label={label} />
  );
  if (!tooltip) return button;
  return (
    <Tooltip content={label} side={tooltipSide} shortcut={shortcut}>
      {button}
    </Tooltip>
  );
}

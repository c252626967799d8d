import * as RadixTooltip from '@radix-ui/react-tooltip';
import type { ReactElement, ReactNode } from 'react';
import './Tooltip.css';

export interface TooltipProviderProps {
  /** Milliseconds before a tooltip opens. */
  delay?: number;
  children?: ReactNode;
}

/** One per page: within 250 ms after a tooltip closed, the next one opens at once. */
export function TooltipProvider({ delay = 450, children }: TooltipProviderProps) {
  return (
    <RadixTooltip.Provider delayDuration={delay} skipDelayDuration={250}>
      {children}
    </RadixTooltip.Provider>
  );
}

export interface TooltipProps {
  content?: ReactNode;
  /** The trigger itself: exactly one element. */
  children: ReactElement;
  side?: 'top' | 'right' | 'bottom' | 'left';
  align?: 'start' | 'center' | 'end';
  shortcut?: ReactNode;
  disabled?: boolean;
}

export function Tooltip({ content, children, side = 'top', align = 'center', shortcut, disabled }: TooltipProps) {
  if (disabled || content === null || content === undefined || content === '') return children;

  return (
    <RadixTooltip.Root>
      <RadixTooltip.Trigger asChild>{children}</RadixTooltip.Trigger>
      <RadixTooltip.Portal>
        <RadixTooltip.Content className="qo-tooltip" side={side} align={align} sideOffset={7} collisionPadding={10}>
          {content}
          {shortcut ? <kbd className="qo-tooltip__shortcut">{shortcut}</kbd> : null}
        </RadixTooltip.Content>
      </RadixTooltip.Portal>
    </RadixTooltip.Root>
  );
}

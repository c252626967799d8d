import { motion } from 'motion/react';
import { useId, useRef, type ComponentPropsWithoutRef, type KeyboardEvent, type ReactNode } from 'react';
import { joinClasses } from '../lib/joinClasses';
import { transitions } from '../visuals/motionPresets';
import './Segmented.css';

export interface SegmentedOption<T extends string> {
  value: T;
  label: ReactNode;
  icon?: ReactNode;
  disabled?: boolean;
}

export interface SegmentedProps<T extends string>
  extends Omit<ComponentPropsWithoutRef<'div'>, 'role' | 'defaultValue' | 'onChange'> {
  value: T;
  onValueChange?: (value: T) => void;
  options: readonly SegmentedOption<T>[];
  block?: boolean;
}

// As in every radio group: down and right go on, up and left go back.
const steps: Record<string, 1 | -1> = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };

/** A bare arrow; with a modifier the key belongs to the system or the browser (Alt+Left goes back). */
function arrowStep(event: KeyboardEvent): 1 | -1 | undefined {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return undefined;
  return steps[event.key];
}

/** The value an arrow key moves to: the next or previous enabled option, around both ends. */
export function steppedValue<T extends string>(
  options: readonly SegmentedOption<T>[],
  value: T,
  step: 1 | -1,
): T | undefined {
  const enabled = options.filter((option) => !option.disabled);
  if (enabled.length === 0) return undefined;
  const at = enabled.findIndex((option) => option.value === value);
  // From a value that is not (or no longer) selectable, the first step lands on an end.
  const next = at === -1 ? (step === 1 ? 0 : enabled.length - 1) : (at + step + enabled.length) % enabled.length;
  return enabled[next]!.value;
}

/** A row of mutually exclusive choices; a thumb glides to the chosen one. */
export function Segmented<T extends string>({
  value,
  onValueChange,
  options,
  block = false,
  className,
  onKeyDown: callerKeyDown,
  ...rest
}: SegmentedProps<T>) {
  const thumbId = useId();
  const items = useRef(new Map<T, HTMLButtonElement>());

  // Focus goes with the choice: the newly chosen item is the group's one stop in the Tab order.
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    callerKeyDown?.(event);
    if (event.defaultPrevented) return;
    const step = arrowStep(event);
    if (!step) return;
    event.preventDefault();
    const next = steppedValue(options, value, step);
    if (next === undefined) return;
    items.current.get(next)?.focus();
    onValueChange?.(next);
  };

  return (
    <div
      {...rest}
      role="radiogroup"
      className={joinClasses('qo-segmented', block && 'qo-segmented--block', className)}
      onKeyDown={onKeyDown}
    >
      {options.map((option) => {
        const selected = option.value === value;
        return (
          <button
            key={option.value}
            ref={(element) => {
              if (element) items.current.set(option.value, element);
              else items.current.delete(option.value);
            }}
            type="button"
            role="radio"
            aria-checked={selected}
            tabIndex={selected ? 0 : -1}
            disabled={option.disabled}
            data-state={selected ? 'on' : 'off'}
            className="qo-segmented__item"
            onClick={() => onValueChange?.(option.value)}
          >
            {selected ? (
              <motion.span layoutId={thumbId} className="qo-segmented__thumb" transition={transitions.layout} />
            ) : null}
            <span className="qo-segmented__label">
              {option.icon}
              {option.label}
            </span>
          </button>
        );
      })}
    </div>
  );
}

import * as RadixCheckbox from '@radix-ui/react-checkbox';
import { Check, Minus } from 'lucide-react';
import type { ComponentPropsWithRef } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './Checkbox.css';

export type CheckboxProps = ComponentPropsWithRef<typeof RadixCheckbox.Root>;

/** A check box; Space toggles it, Enter does not (as for every native check box). */
export function Checkbox({ className, ...rest }: CheckboxProps) {
  return (
    <RadixCheckbox.Root {...rest} className={joinClasses('qo-checkbox', className)}>
      <RadixCheckbox.Indicator className="qo-checkbox__indicator">
        {/* Both drawn; the box's data-state shows the one that fits, controlled or not. */}
        <Check className="qo-checkbox__check" aria-hidden="true" />
        <Minus className="qo-checkbox__minus" aria-hidden="true" />
      </RadixCheckbox.Indicator>
    </RadixCheckbox.Root>
  );
}

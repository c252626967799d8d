import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { Checkbox } from './Checkbox';

type Checked = boolean | 'indeterminate';

function Controlled({ start, onChange }: { start: Checked; onChange: (value: Checked) => void }) {
  const [checked, setChecked] = useState<Checked>(start);
  return (
    <label>
      <Checkbox
        checked={checked}
        onCheckedChange={(value) => {
          onChange(value);
          setChecked(value);
        }}
      />
      Ish stolida yorliq
    </label>
  );
}

describe('Checkbox', () => {
  it.each<[Checked, string, string, boolean]>([
    [true, 'true', 'checked', true],
    [false, 'false', 'unchecked', false],
    ['indeterminate', 'mixed', 'indeterminate', true],
  ])('checked=%s shows aria-checked %s, data-state %s, indicator %s', (checked, aria, state, indicator) => {
    render(<Checkbox checked={checked} className="mine" />);
    const box = screen.getByRole('checkbox');
    expect(box).toHaveAttribute('type', 'button');
    expect(box).toHaveAttribute('aria-checked', aria);
    expect(box).toHaveAttribute('data-state', state);
    expect(box).toHaveClass('qo-checkbox mine');
    expect(box.querySelector('.qo-checkbox__indicator') !== null).toBe(indicator);
  });

  it.each<[Checked, Checked]>([
    [false, true],
    [true, false],
    ['indeterminate', true],
  ])('a click on %s reports %s, also through its label', async (start, next) => {
    const onChange = vi.fn();
    render(<Controlled start={start} onChange={onChange} />);
    await userEvent.click(screen.getByText('Ish stolida yorliq'));
    expect(onChange).toHaveBeenCalledExactlyOnceWith(next);
  });

  it('ignores Enter and toggles on Space', async () => {
    const onChange = vi.fn();
    render(<Controlled start={false} onChange={onChange} />);
    screen.getByRole('checkbox').focus();
    await userEvent.keyboard('{Enter}');
    expect(onChange).not.toHaveBeenCalled();
    await userEvent.keyboard(' ');
    expect(onChange).toHaveBeenCalledExactlyOnceWith(true);
  });
});

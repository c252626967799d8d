import { fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { describe, expect, it, vi } from 'vitest';
import { Segmented, type SegmentedOption } from './Segmented';

const languages: SegmentedOption<string>[] = [
  { value: 'uz', label: 'O‘zbekcha' },
  { value: 'ru', label: 'Русский' },
  { value: 'en', label: 'English' },
];
const withDisabledEnds: SegmentedOption<string>[] = [
  { value: 'a', label: 'A', disabled: true },
  { value: 'b', label: 'B' },
  { value: 'c', label: 'C' },
  { value: 'd', label: 'D', disabled: true },
];

function renderSegmented(options: SegmentedOption<string>[], value: string) {
  const onValueChange = vi.fn();
  render(<Segmented aria-label="Til" value={value} onValueChange={onValueChange} options={options} block />);
  return onValueChange;
}

describe('Segmented', () => {
  it('renders a labelled radio group whose selected item alone is in the tab order and holds the thumb', () => {
    renderSegmented(languages, 'ru');
    const group = screen.getByRole('radiogroup', { name: 'Til' });
    expect(group).toHaveClass('qo-segmented qo-segmented--block');
    const items = screen.getAllByRole('radio');
    expect(items.map((item) => [item.getAttribute('aria-checked'), item.tabIndex, item.dataset.state])).toEqual([
      ['false', -1, 'off'],
      ['true', 0, 'on'],
      ['false', -1, 'off'],
    ]);
    expect(group.querySelectorAll('.qo-segmented__thumb')).toHaveLength(1);
    expect(items[1]!.querySelector('.qo-segmented__thumb')).not.toBeNull();
  });

  it.each([
    [languages, 'uz', 'ArrowRight', 'ru'],
    [languages, 'uz', 'ArrowDown', 'ru'],
    [languages, 'uz', 'ArrowUp', 'en'],
    [languages, 'en', 'ArrowRight', 'uz'],
    [languages, 'uz', 'ArrowLeft', 'en'],
    [languages, 'ru', 'ArrowLeft', 'uz'],
    [withDisabledEnds, 'c', 'ArrowRight', 'b'],
    [withDisabledEnds, 'b', 'ArrowLeft', 'c'],
    [withDisabledEnds, 'a', 'ArrowRight', 'b'],
    [withDisabledEnds, 'zz', 'ArrowRight', 'b'],
    [withDisabledEnds, 'zz', 'ArrowLeft', 'c'],
  ])('given %#: on %s, %s selects %s', (options, value, key, expected) => {
    const onValueChange = renderSegmented(options, value);
    const event = fireEvent.keyDown(screen.getByRole('radiogroup'), { key });
    expect(event).toBe(false); // consumed
    expect(onValueChange).toHaveBeenCalledExactlyOnceWith(expected);
  });

  it('passes the properties it does not use to the group, and lets its caller take a key first', () => {
    const onValueChange = vi.fn();
    render(
      <Segmented
        aria-label="Til"
        id="til"
        data-field="language"
        onKeyDown={(event) => event.key === 'ArrowLeft' && event.preventDefault()}
        value="uz"
        onValueChange={onValueChange}
        options={languages}
      />,
    );
    const group = screen.getByRole('radiogroup', { name: 'Til' });
    expect([group.id, group.dataset.field]).toEqual(['til', 'language']);
    fireEvent.keyDown(group, { key: 'ArrowLeft' });
    expect(onValueChange).not.toHaveBeenCalled();
  });

  it('moves the focus to the option an arrow chose', async () => {
    renderSegmented(languages, 'uz');
    screen.getByRole('radio', { name: 'O‘zbekcha' }).focus();
    await userEvent.keyboard('{ArrowLeft}');
    expect(screen.getByRole('radio', { name: 'English' })).toHaveFocus();
  });

  it.each([{ altKey: true }, { ctrlKey: true }, { shiftKey: true }, { metaKey: true }])(
    'leaves an arrow with a modifier (%o) to the system',
    (modifier) => {
      const onValueChange = renderSegmented(languages, 'uz');
      expect(fireEvent.keyDown(screen.getByRole('radiogroup'), { key: 'ArrowLeft', ...modifier })).toBe(true);
      expect(onValueChange).not.toHaveBeenCalled();
    },
  );

  it('leaves other keys alone and selects by click', async () => {
    const onValueChange = renderSegmented(languages, 'uz');
    expect(fireEvent.keyDown(screen.getByRole('radiogroup'), { key: 'Home' })).toBe(true);
    await userEvent.click(screen.getByRole('radio', { name: 'English' }));
    expect(onValueChange).toHaveBeenCalledExactlyOnceWith('en');
  });
});

import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { ProgressBar } from './ProgressBar';

describe('ProgressBar', () => {
  it.each([
    [0.125, '13', 'determinate', 'scaleX(0.125)'],
    [0.285, '29', 'determinate', 'scaleX(0.285)'],
    [1.4, '100', 'determinate', 'scaleX(1)'],
    [-0.2, '0', 'determinate', 'scaleX(0)'],
    [null, null, 'indeterminate', ''],
  ])('value %s: aria-valuenow %s, %s, bar %s', (value, now, state, transform) => {
    render(<ProgressBar value={value} label="O‘rnatilmoqda" size="sm" />);
    const bar = screen.getByRole('progressbar', { name: 'O‘rnatilmoqda' });
    expect(bar.getAttribute('aria-valuenow')).toBe(now);
    expect(bar).toHaveAttribute('data-state', state);
    expect(bar).toHaveClass('qo-progress qo-progress--sm');
    expect((bar.firstElementChild as HTMLElement).style.transform).toBe(transform);
  });
});

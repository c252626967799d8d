import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { Banner, ProgressBar, type BannerLevel } from './Feedback';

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

describe('Banner', () => {
  it.each<[BannerLevel, string, string]>([
    ['info', 'status', 'qo-banner'],
    ['accent', 'status', 'qo-banner qo-banner--accent'],
    ['success', 'status', 'qo-banner qo-banner--success'],
    ['warning', 'alert', 'qo-banner qo-banner--warning'],
    ['critical', 'alert', 'qo-banner qo-banner--critical'],
  ])('at level %s is announced as %s with "%s"', (level, role, classes) => {
    render(<Banner level={level} title="Diqqat" />);
    const banner = screen.getByRole(role);
    expect(banner.className).toBe(classes);
    expect(banner.querySelector('svg')).not.toBeNull();
  });

  it('joins title and message with a dash, and has no dash without a message', () => {
    const { rerender } = render(<Banner level="critical" title="O‘rnatib bo‘lmadi" message="O‘rnatish allaqachon ketmoqda." />);
    expect(screen.getByRole('alert')).toHaveTextContent('O‘rnatib bo‘lmadi — O‘rnatish allaqachon ketmoqda.');
    rerender(<Banner level="critical" title="O‘rnatib bo‘lmadi" />);
    expect(screen.getByRole('alert').textContent).toBe('O‘rnatib bo‘lmadi');
  });
});

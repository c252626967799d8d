import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { Banner, type BannerLevel } from './Banner';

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

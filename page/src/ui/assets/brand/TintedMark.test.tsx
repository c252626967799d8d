import { act, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { Logo } from '../../components/Logo';

const root = document.documentElement;
afterEach(() => root.removeAttribute('style'));

describe('TintedMark', () => {
  it('announces the product as an image, unless hidden', () => {
    render(
      <>
        <Logo />
        <Logo aria-hidden="true" data-testid="hidden" />
      </>,
    );
    expect(screen.getByRole('img', { name: 'NyxolLauncher' })).toHaveClass('qo-logo');
    const hidden = screen.getByTestId('hidden');
    expect(hidden).not.toHaveAttribute('role');
    expect(hidden).not.toHaveAttribute('aria-label');
  });

  it('sizes itself in rem, tints to the root accent and follows a change of it', () => {
    root.style.setProperty('--qo-accent', 'oklch(0.83 0.125 164)');
    render(
      <>
        <Logo size={1.25} style={{ opacity: 0.5 }} />
        <Logo tint={false} aria-hidden="true" data-testid="plain" />
      </>,
    );
    const mark = screen.getByRole('img');
    expect(mark.style.width).toBe('1.25rem');
    expect(mark.style.opacity).toBe('0.5');
    expect(mark.style.filter).toBe('hue-rotate(-61.8deg) brightness(1.041)');
    expect(screen.getByTestId('plain').style.filter).toBe('');

    act(() => root.style.setProperty('--qo-accent', '#2c70cc'));
    return expect.poll(() => mark.style.filter).toMatch(/^brightness\(0\.\d{3}\)$/);
  });

  it('draws no filter for an accent it cannot read', () => {
    root.style.setProperty('--qo-accent', 'not-a-colour');
    render(<Logo />);
    expect(screen.getByRole('img').style.filter).toBe('');
  });
});

import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { Button, type ButtonProps } from './Button';

const Icon = () => <svg data-testid="icon" />;

describe('Button', () => {
  it.each<[Partial<ButtonProps>, string]>([
    [{}, 'qo-btn'],
    [{ variant: 'primary' }, 'qo-btn qo-btn--primary'],
    [{ variant: 'ghost', size: 'sm' }, 'qo-btn qo-btn--ghost qo-btn--sm'],
    [{ block: true, className: 'mine' }, 'qo-btn qo-btn--block mine'],
  ])('given %o, has the classes "%s"', (props, classes) => {
    render(<Button {...props}>O‘rnatish</Button>);
    expect(screen.getByRole('button').className).toBe(classes);
    expect(screen.getByRole('button')).toHaveAttribute('type', 'button');
  });

  it('while loading is disabled and busy, with the spinner in place of the icon and the label kept', () => {
    render(
      <Button loading icon={<Icon />} iconRight={<svg data-testid="right" />}>
        O‘rnatish
      </Button>,
    );
    const button = screen.getByRole('button');
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute('aria-busy', 'true');
    expect(button).toHaveAttribute('data-loading', 'true');
    expect(screen.queryByTestId('icon')).toBeNull();
    expect([...button.children].map((child) => child.getAttribute('class') ?? child.getAttribute('data-testid'))).toEqual([
      'qo-spinner',
      'qo-btn__label',
      'right',
    ]);
  });

  it.each([null, undefined])('with %s children renders no label', (children) => {
    render(<Button icon={<Icon />}>{children}</Button>);
    expect(screen.getByRole('button').querySelector('.qo-btn__label')).toBeNull();
    expect(screen.getByRole('button')).not.toHaveAttribute('data-loading');
  });

  it('lends its classes and properties to its only child', () => {
    render(
      <Button asChild variant="primary" title="Ochish">
        <a href="#open">Ochish</a>
      </Button>,
    );
    const link = screen.getByRole('link');
    expect(link).toHaveClass('qo-btn qo-btn--primary');
    expect(link).toHaveAttribute('title', 'Ochish');
    expect(link.querySelector('.qo-btn__label')).toBeNull();
  });

  it.each([
    ['disabled', { disabled: true }, null],
    ['loading', { loading: true }, 'true'],
  ])('lends its child the %s state, and a click on it does nothing', (_, state, loadingMark) => {
    const onClick = vi.fn();
    render(
      <Button asChild {...state} onClick={onClick}>
        <a href="#open">Ochish</a>
      </Button>,
    );
    const link = screen.getByRole('link');
    expect(link).toHaveAttribute('aria-disabled', 'true');
    expect(link.getAttribute('data-loading')).toBe(loadingMark);
    expect(fireEvent.click(link)).toBe(false); // default prevented
    expect(onClick).not.toHaveBeenCalled();
  });
});

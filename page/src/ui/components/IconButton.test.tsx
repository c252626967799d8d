import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { IconButton } from './IconButton';
import { TooltipProvider } from './Tooltip';

const Icon = () => <svg data-testid="icon" />;

describe('IconButton', () => {
  it('is a square ghost button named by its label, with only the spinner while loading', () => {
    render(
      <TooltipProvider>
        <IconButton label="Pauza" loading>
          <Icon />
        </IconButton>
      </TooltipProvider>,
    );
    const button = screen.getByRole('button', { name: 'Pauza' });
    expect(button.className).toBe('qo-btn qo-btn--ghost qo-btn--icon');
    expect(button).toBeDisabled();
    expect(button).toHaveAttribute('aria-busy', 'true');
    expect(button).toHaveAttribute('data-loading', 'true');
    expect([...button.children].map((child) => child.getAttribute('class'))).toEqual(['qo-spinner']);
  });
});

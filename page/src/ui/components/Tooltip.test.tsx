import { act, render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { Tooltip, TooltipProvider } from './Tooltip';

describe('Tooltip', () => {
  it.each([
    ['empty content', { content: '' }],
    ['null content', { content: null }],
    ['undefined content', {}],
    ['disabled', { content: 'Yopish', disabled: true }],
  ])('with %s renders its child alone, and focus shows nothing', (_, props) => {
    const { container } = render(
      <TooltipProvider>
        <Tooltip {...props}>
          <button type="button">x</button>
        </Tooltip>
      </TooltipProvider>,
    );
    expect(container.innerHTML).toBe('<button type="button">x</button>');
    act(() => screen.getByRole('button').focus());
    expect(screen.queryByRole('tooltip')).toBeNull();
  });

  it('shows its content and shortcut in the body when the trigger takes focus', () => {
    render(
      <TooltipProvider>
        <Tooltip content="Pauza" shortcut="Space" side="bottom">
          <button type="button">x</button>
        </Tooltip>
      </TooltipProvider>,
    );
    act(() => screen.getByRole('button').focus());
    const content = document.body.querySelector('.qo-tooltip');
    expect(content).not.toBeNull();
    expect(content).toHaveAttribute('data-side', 'bottom');
    expect(content!.querySelector('kbd')).toHaveTextContent('Space');
    expect(screen.getByRole('tooltip')).toHaveTextContent('Pauza');
  });
});

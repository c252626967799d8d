import { render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { setupBridge } from './bridge/setupBridge';
import { initTranslations } from './i18n/translations';
import { voiceRegion } from './status/pageVoice';
import { SetupTitlebar } from './SetupTitlebar';

beforeAll(() => initTranslations('uz'));

describe('SetupTitlebar', () => {
  it('marks the bar and the brand label as drag regions, never the buttons, which Tab reaches', () => {
    render(<SetupTitlebar closable />);
    const header = screen.getByRole('banner');
    expect(header).toHaveClass('titlebar setup__titlebar');
    expect(header).toHaveAttribute('data-drag-region');
    expect(screen.getByText('NyxolLauncher')).toHaveAttribute('data-drag-region');
    for (const button of screen.getAllByRole('button')) {
      expect(button).not.toHaveAttribute('data-drag-region');
      expect(button.tabIndex).toBe(0);
    }
  });

  it.each([
    [true, ['minimize', 'close'], ''],
    [false, ['minimize'], 'Oynani o‘rnatish tugagach yopish mumkin.'],
  ])('closable %s: clicks send %o; a held-back close stays focusable and says why', async (closable, sent, reason) => {
    const window = vi.spyOn(setupBridge, 'window').mockResolvedValue(null);
    voiceRegion().textContent = '';
    render(<SetupTitlebar closable={closable} />);
    const close = screen.getByRole('button', { name: 'Yopish' });
    expect(close).toHaveAttribute('data-close');
    expect(close).toBeEnabled();
    expect(close).toHaveAccessibleDescription(reason);
    await userEvent.click(screen.getByRole('button', { name: 'Yig‘ish' }));
    await userEvent.click(close);
    expect(window.mock.calls.map(([action]) => action)).toEqual(sent);
    expect(voiceRegion().textContent).toBe(reason);
    window.mockRestore();
  });
});

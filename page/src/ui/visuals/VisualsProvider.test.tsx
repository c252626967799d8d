import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { VisualsProvider, useVisuals } from './VisualsProvider';
import { defaultVisualSettings, resolveAccent, type VisualSettings } from './visualSettings';

const root = document.documentElement;

afterEach(() => {
  for (const name of [...root.getAttributeNames()]) root.removeAttribute(name);
  vi.unstubAllGlobals();
});

function Probe() {
  const { theme, motion, backgroundAnimated } = useVisuals();
  return <output>{`${theme} ${motion} ${backgroundAnimated}`}</output>;
}

const withSettings = (change: Partial<VisualSettings>) => ({ ...defaultVisualSettings, ...change });

describe('VisualsProvider', () => {
  it("writes the setup's marks and properties on the root", () => {
    render(<VisualsProvider settings={defaultVisualSettings} />);
    expect(Object.fromEntries(['data-qo-theme', 'data-qo-motion', 'data-qo-perf', 'data-qo-density'].map((a) => [a, root.getAttribute(a)]))).toEqual({
      'data-qo-theme': 'dark',
      'data-qo-motion': 'full',
      'data-qo-perf': 'off',
      'data-qo-density': 'comfortable',
    });
    expect(['--qo-glass', '--qo-blur', '--qo-opacity', '--qo-scale'].map((p) => root.style.getPropertyValue(p))).toEqual([
      '0.800',
      '0.700',
      '0.550',
      '1.000',
    ]);
    expect(root.style.getPropertyValue('--qo-accent')).toBe('oklch(0.83 0.125 164)');
    expect(root.style.getPropertyValue('--qo-on-accent')).toBe('#04140d');
    expect(root.style.colorScheme).toBe('dark');
  });

  it.each<[Partial<VisualSettings>, Record<string, string>, string]>([
    [{ reducedMotion: true }, { 'data-qo-motion': 'reduced' }, 'dark false false'],
    [{ animations: false }, { 'data-qo-motion': 'reduced' }, 'dark false false'],
    [{ performanceMode: true }, { 'data-qo-perf': 'on' }, 'dark true false'],
    [{ dynamicBackground: false }, { 'data-qo-motion': 'full' }, 'dark true false'],
    [{ compact: true, theme: 'light' }, { 'data-qo-density': 'compact', 'data-qo-theme': 'light' }, 'light true true'],
  ])('given %o, marks the root %o and offers "%s"', (change, marks, offered) => {
    const { getByRole } = render(
      <VisualsProvider settings={withSettings(change)}>
        <Probe />
      </VisualsProvider>,
    );
    for (const [name, value] of Object.entries(marks)) expect(root.getAttribute(name)).toBe(value);
    expect(getByRole('status')).toHaveTextContent(offered);
  });

  it.each([
    [true, 'dark'],
    [false, 'light'],
  ])('follows the system for "system" (prefers dark: %s)', (prefersDark, theme) => {
    vi.stubGlobal('matchMedia', (query: string) => ({
      matches: prefersDark && query.includes('dark'),
      addEventListener() {},
      removeEventListener() {},
    }));
    render(<VisualsProvider settings={withSettings({ theme: 'system' })} />);
    expect(root.getAttribute('data-qo-theme')).toBe(theme);
  });

  it('hands merged settings and the change to its owner', () => {
    const onChange = vi.fn();
    let visuals: ReturnType<typeof useVisuals> | undefined;
    function Grab() {
      visuals = useVisuals();
      return null;
    }
    render(
      <VisualsProvider settings={defaultVisualSettings} onChange={onChange}>
        <Grab />
      </VisualsProvider>,
    );
    visuals!.update({ glass: 20 });
    expect(onChange).toHaveBeenLastCalledWith({ ...defaultVisualSettings, glass: 20 }, { glass: 20 });
  });
});

describe('accent resolution', () => {
  it.each([
    ['emerald', 'oklch(0.83 0.125 164)', '#04140d'],
    ['no-such-accent', 'oklch(0.83 0.125 164)', '#04140d'],
    ['#1d4ed8', '#1d4ed8', '#ffffff'],
    ['#facc15', '#facc15', '#080c10'],
    ['#787878', '#787878', '#080c10'],
    ['#777777', '#777777', '#ffffff'],
    ['#12345', 'oklch(0.83 0.125 164)', '#04140d'],
  ])('%s resolves to %s with ink %s', (accent, color, ink) => {
    expect(resolveAccent(accent)).toEqual({ color, ink });
  });
});

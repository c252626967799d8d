import type { ComponentPropsWithoutRef, ElementType } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './Glass.css';

type Polymorphic<P> = P & { as?: ElementType } & Omit<ComponentPropsWithoutRef<'div'>, keyof P>;

export type GlassProps = Polymorphic<{
  material?: 'panel';
  hero?: boolean;
  flush?: boolean;
  /** A light sweep across the panel on hover and keyboard focus. */
  shine?: boolean;
}>;

/** A frosted panel over whatever lies behind it. */
export function Glass({ as: Element = 'div', material: _panelOnly = 'panel', hero, flush, shine, className, ...rest }: GlassProps) {
  return (
    <Element
      {...rest}
      className={joinClasses(
        'qo-glass',
        hero && 'qo-glass--hero',
        flush && 'qo-glass--flush',
        shine && 'qo-glass--shine',
        className,
      )}
    />
  );
}

export type SurfaceProps = Polymorphic<{
  interactive?: boolean;
  selected?: boolean;
  /** Sunk into the panel instead of raised from it. */
  well?: boolean;
}>;

export function Surface({ as: Element = 'div', interactive, selected, well, className, ...rest }: SurfaceProps) {
  return (
    <Element
      {...rest}
      className={joinClasses(
        well ? 'qo-well' : 'qo-surface',
        interactive && 'qo-surface--interactive',
        selected && 'qo-surface--selected',
        className,
      )}
    />
  );
}

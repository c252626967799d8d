import type { ComponentPropsWithoutRef, ElementType } from 'react';
import { joinClasses } from '../lib/joinClasses';
import './Glass.css';

export type GlassProps = {
  as?: ElementType;
  hero?: boolean;
  flush?: boolean;
  /** A light sweep across the panel on hover and keyboard focus. */
  shine?: boolean;
} & ComponentPropsWithoutRef<'div'>;

/** A frosted panel over whatever lies behind it. */
export function Glass({ as: Element = 'div', hero, flush, shine, className, ...rest }: GlassProps) {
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

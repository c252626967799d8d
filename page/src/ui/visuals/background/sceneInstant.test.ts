import { afterEach, describe, expect, it } from 'vitest';
import { sceneInstant } from './sceneInstant';

describe('the scene instant', () => {
  const zone = process.env.TZ;
  afterEach(() => {
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });

  it.each(['UTC', 'America/New_York', 'Asia/Tokyo', 'Asia/Kolkata'])(
    'reads noon on the user’s clock in %s as noon at the reference location',
    (timeZone) => {
      process.env.TZ = timeZone;
      const localNoon = new Date(2026, 2, 20, 12, 0, 0, 250).getTime();
      expect(sceneInstant(localNoon)).toBe(Date.UTC(2026, 2, 20, 7, 0, 0, 250));
    },
  );

  it('keeps the user’s calendar day across midnight', () => {
    process.env.TZ = 'America/Los_Angeles';
    const lateEvening = new Date(2026, 2, 20, 23, 30).getTime();
    expect(sceneInstant(lateEvening)).toBe(Date.UTC(2026, 2, 20, 18, 30));
  });
});

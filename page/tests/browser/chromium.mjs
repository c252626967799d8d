// Debian's Chromium driven by playwright-core, with the flags that keep it off the network.
import { chromium } from 'playwright-core';

export function launchChromium() {
  // playwright gives every launch a fresh, throw-away profile of its own.
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
}

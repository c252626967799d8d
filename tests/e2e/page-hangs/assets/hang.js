// Says it is ready, then stops answering for good: a script stuck in a loop, as it would be again
// after every load of the page.
window.__SETUP_SHELL__.invoke('setup_ready').then(() => {
  for (;;) {
    // never returns
  }
});

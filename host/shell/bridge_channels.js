// The half of the shell's page-side object that every backend shares: numbered calls, and events
// delivered to their channel's listeners. The build puts this expression in place of
// __BRIDGE_CHANNELS__ in each backend's script and calls it there, before any page script runs,
// with a function that runs work once the current call has returned.
(later) => {
  const stringify = JSON.stringify;
  const listeners = new Map();
  // Events of a channel that nobody has listened to yet, kept for its first listener: a page
  // subscribes after its start-up calls, and a short run may have ended by then.
  const backlog = new Map();
  let nextId = 1;

  // A new call's id and its JSON text, or the reason it cannot be sent.
  function call(cmd, args) {
    const id = nextId++;
    try {
      return { id, message: stringify({ id, cmd: String(cmd), args: args === undefined ? {} : args }) };
    } catch (error) {
      return { id, refusal: `command ${cmd}: its arguments cannot be sent (${error})` };
    }
  }

  function listen(channel, handler) {
    const key = String(channel);
    if (!listeners.has(key)) listeners.set(key, new Set());
    // One entry per call, so that the same handler listening twice is heard twice.
    const entry = { handler };
    listeners.get(key).add(entry);
    const waiting = backlog.get(key);
    if (waiting) {
      backlog.delete(key);
      // After listen() has returned, in the order they were sent.
      later(() => waiting.forEach((payload) => dispatch(key, payload)));
    }
    return Promise.resolve(() => {
      const set = listeners.get(key);
      if (set) set.delete(entry);
    });
  }

  function deliver(message) {
    const key = message.event;
    if (listeners.has(key)) {
      dispatch(key, message.payload);
    } else {
      if (!backlog.has(key)) backlog.set(key, []);
      backlog.get(key).push(message.payload);
    }
  }

  function dispatch(key, payload) {
    for (const entry of [...listeners.get(key)]) {
      try {
        entry.handler(payload);
      } catch (error) {
        // One failing listener must not keep the event from the others.
        setTimeout(() => {
          throw error;
        });
      }
    }
  }

  return { call, listen, deliver };
}

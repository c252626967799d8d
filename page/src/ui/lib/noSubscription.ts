/** A subscription to nothing, for a store hook that has nothing to listen to at the moment. */
export const noSubscription = (): (() => void) => () => {};

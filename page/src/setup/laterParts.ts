// Everything the page's first frame does not draw when it opens on the intro: the screens behind
// it, the sky, the caption and the tour. Built as a script of its own, loaded once that frame is
// painted (see loadLaterParts.ts).
export { DoneCard, FailedCard, InstallingCard } from './flow/ResultCards';
export { UpdateView } from './flow/UpdateView';
export { WelcomeForm } from './flow/WelcomeForm';
export { SetupSky } from './SetupSky';
export { SetupTitlebar } from './SetupTitlebar';
export { Tour } from './tour/Tour';

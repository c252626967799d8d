import { DynamicBackground } from '../ui/visuals/background/DynamicBackground';
import { useVisuals } from '../ui/visuals/VisualsProvider';

/** The sky as the visual settings draw it. */
export function SetupSky({ paused }: { paused: boolean }) {
  const { settings, theme, backgroundAnimated } = useVisuals();
  return (
    <DynamicBackground
      background={settings.background}
      theme={theme}
      animated={backgroundAnimated}
      timeOfDay={settings.timeOfDay}
      paused={paused}
      fps={30}
    />
  );
}

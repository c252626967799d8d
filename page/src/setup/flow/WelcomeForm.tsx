import { ArrowRight, FolderOpen } from 'lucide-react';
import { useEffect, useId, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { Button } from '../../ui/components/Button';
import { Badge } from '../../ui/components/Badge';
import { Banner } from '../../ui/components/Banner';
import { Glass } from '../../ui/components/Glass';
import { Surface } from '../../ui/components/Surface';
import { Logo } from '../../ui/components/Logo';
import { Wordmark } from '../../ui/components/Wordmark';
import { Segmented } from '../../ui/components/Segmented';
import { Checkbox } from '../../ui/components/Checkbox';
import { Spinner } from '../../ui/components/Spinner';
import { voice } from '../status/pageVoice';
import type { SetupInfo } from '../bridge/records';
import { formatSize } from '../i18n/formatSize';
import { setupLanguages } from '../i18n/translations';
import { ScreenHeading } from './ScreenHeading';
import { canInstall, isLowSpace, primaryButtonKey, type FormChoices, type InstallKind } from './facts';

export interface FormValues extends FormChoices {
  freeMb: number | null;
}

/** The hand-over to the classic installer as the form shows it. */
export interface FallbackState {
  /** The host is writing and starting it, or has: the form waits. */
  pending: boolean;
  /** Why it was refused, in the page's words. */
  error: string | null;
}

export interface WelcomeFormProps {
  info: SetupInfo;
  kind: InstallKind;
  values: FormValues;
  error: string | null;
  fallback: FallbackState;
  onLanguage(language: string): void;
  onChangeFolder(): void;
  onToggle(name: 'desktopShortcut' | 'startMenuShortcut' | 'launchAfter', value: boolean): void;
  onFallback(): void;
  onInstall(): void;
}

type ToggleName = Parameters<WelcomeFormProps['onToggle']>[0];

// Each language's name in its own language, marked so: a screen reader says it in that voice.
const languageOptions = setupLanguages.map(({ value, label }) => ({
  value: value as string,
  label: <span lang={value}>{label}</span>,
}));

/** The form: what is installed where, with which shortcuts and in which language. */
export function WelcomeForm({ info, kind, values, error, fallback, onLanguage, onChangeFolder, onToggle, onFallback, onInstall }: WelcomeFormProps) {
  const { t } = useTranslation();
  const ids = useId();
  const folderLabel = `${ids}-folder`;
  const folderPath = `${ids}-path`;
  const lowSpace = isLowSpace(values.freeMb, info.requiredMb);
  const toggles: ToggleName[] = kind.existing ? ['launchAfter'] : ['desktopShortcut', 'startMenuShortcut', 'launchAfter'];
  const free = values.freeMb === null ? '—' : formatSize(values.freeMb);
  // An existing installation cannot move: the only way on is to free space on its drive.
  const lowSpaceKey = kind.existing ? 'setup.lowSpaceFree' : 'setup.lowSpace';
  // A drive found full after the form came up (another folder picked) is said once.
  const wasLow = useRef(lowSpace);
  useEffect(() => {
    if (lowSpace && !wasLow.current) voice().say(t(lowSpaceKey));
    wasLow.current = lowSpace;
  });

  return (
    <Glass hero className="setup__card setup__grid">
      <div className="setup__brand">
        <Logo size={4} aria-hidden="true" />
        {/* The product's name is the form's heading, the first thing a screen reader's heading list offers. */}
        <ScreenHeading className="setup__heading">
          <Wordmark />
        </ScreenHeading>
        <div className="flex items-center gap-2 text-xs text-ink-3">
          <Badge tone="accent" className="qo-tabular">
            {info.version}
          </Badge>
          {kind.existing && !kind.sameVersion ? <span>{t('setup.from', { version: info.existing!.version })}</span> : null}
        </div>
        <p className="text-sm text-ink-2 leading-relaxed">{t('setup.pitch')}</p>
      </div>

      <div className="flex flex-col gap-4 min-w-0">
        <div className="flex flex-col gap-2">
          <span className="text-xs text-ink-3 font-medium">{t('setup.language')}</span>
          <Segmented block aria-label={t('setup.language')} value={values.language} options={languageOptions} onValueChange={onLanguage} />
        </div>

        <div className="flex flex-col gap-2">
          <span id={folderLabel} className="text-xs text-ink-3 font-medium">
            {t('setup.folder')}
          </span>
          {/* The label names the row, so the path is read as the install folder; the button says
              what it changes and reads the path as its description. */}
          <Surface well role="group" aria-labelledby={folderLabel} className="flex items-center gap-2 py-1.5 pr-1.5 pl-3">
            <span id={folderPath} className="flex-1 min-w-0 truncate text-sm" title={values.dir}>
              {values.dir}
            </span>
            <Button
              size="sm"
              icon={<FolderOpen aria-hidden="true" />}
              disabled={kind.existing}
              aria-label={t('setup.changeFolder')}
              aria-describedby={folderPath}
              onClick={onChangeFolder}
            >
              {t('setup.change')}
            </Button>
          </Surface>
          <span className="text-xs text-ink-3">
            {kind.existing
              ? t('setup.updateFolder')
              : t('setup.space', { required: formatSize(info.requiredMb), free })}
          </span>
        </div>

        <div className="flex flex-col gap-2" role="group" aria-label={t('setup.options')} lang={values.language}>
          {toggles.map((name) => (
            <label key={name} className="setup__check">
              <Checkbox checked={values[name]} onCheckedChange={(checked) => onToggle(name, checked === true)} />
              {t(`setup.${name}`)}
            </label>
          ))}
        </div>

        {/* The page's voice says what changes here; the banners are read with the form. */}
        {info.launcherRunning ? <Banner live={false} level="warning" title={t('setup.running')} /> : null}
        {lowSpace ? <Banner live={false} level="critical" title={t(lowSpaceKey)} /> : null}
        {error !== null ? <Banner live={false} level="critical" title={t('setup.failed.title')} message={error} /> : null}
        {fallback.error !== null ? <Banner live={false} level="critical" title={t('setup.fallback')} message={fallback.error} /> : null}
        {!info.hasPayload ? <Banner live={false} level="info" title={t('setup.noPayload')} /> : null}

        <div className="flex items-center justify-between gap-3 mt-auto">
          <button type="button" className="setup__link" aria-disabled={fallback.pending || undefined} onClick={onFallback}>
            {fallback.pending ? (
              <>
                <Spinner className="setup__link-spinner" /> {t('setup.fallbackPending')}
              </>
            ) : (
              t('setup.fallback')
            )}
          </button>
          <Button
            variant="primary"
            iconRight={<ArrowRight aria-hidden="true" />}
            disabled={!canInstall(info, values.freeMb) || fallback.pending}
            onClick={onInstall}
          >
            {t(primaryButtonKey(kind))}
          </Button>
        </div>
      </div>
    </Glass>
  );
}

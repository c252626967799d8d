import { ArrowRight, FolderOpen, Play, RotateCcw, Settings, Volume2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { SetupTitlebar } from '../setup/SetupTitlebar';
import { captionGlyphs } from '../setup/captionGlyphs';
import { setupLanguages, switchLanguage } from '../setup/i18n/translations';
import { productVersion } from '../productVersion';
import { formatSize } from '../setup/i18n/formatSize';
import { Button } from '../ui/components/Button';
import { IconButton } from '../ui/components/IconButton';
import { Badge } from '../ui/components/Badge';
import { Kbd } from '../ui/components/Kbd';
import { Banner } from '../ui/components/Banner';
import { ProgressBar } from '../ui/components/ProgressBar';
import { Spinner } from '../ui/components/Spinner';
import { Glass } from '../ui/components/Glass';
import { Surface } from '../ui/components/Surface';
import { BrandTag } from '../ui/components/BrandTag';
import { Logo } from '../ui/components/Logo';
import { Wordmark } from '../ui/components/Wordmark';
import { Segmented } from '../ui/components/Segmented';
import { Checkbox } from '../ui/components/Checkbox';
import { Tooltip, TooltipProvider } from '../ui/components/Tooltip';
import { VisualsProvider } from '../ui/visuals/VisualsProvider';
import { defaultVisualSettings, type VisualSettings } from '../ui/visuals/visualSettings';

function Section({ title, children }: { title: string; children: ReactNode }) {
  return (
    <Glass as="section" className="gallery__section">
      <h2>{title}</h2>
      {children}
    </Glass>
  );
}

const Row = ({ children }: { children: ReactNode }) => <div className="gallery__row">{children}</div>;

const accents = ['emerald', 'sky', 'violet', 'amber', 'rose', '#e0508a'];

export function Gallery() {
  const { t, i18n } = useTranslation();
  const [settings, setSettings] = useState<VisualSettings>(defaultVisualSettings);
  const [language, setLanguage] = useState(i18n.language);
  const [checks, setChecks] = useState({ a: true, b: false });
  const [size, setSize] = useState('md');
  const [progress, setProgress] = useState(0.35);

  return (
    <VisualsProvider settings={settings} onChange={setSettings}>
      <TooltipProvider>
        <div className="gallery">
          <div className="gallery__caption">
            <SetupTitlebar closable />
          </div>
          <div className="gallery__caption">
            <SetupTitlebar closable={false} />
          </div>

          <Section title="Brand">
            <Row>
              <Logo size={4} />
              <Logo size={2.5} tint={false} />
              <Logo size={1.25} aria-hidden="true" />
              <Wordmark className="text-3xl" />
            </Row>
            <Row>
              <BrandTag>Beta</BrandTag>
              <Badge tone="accent" className="qo-tabular">{productVersion}</Badge>
              <Badge>{t('setup.from', { version: '0.2.0' })}</Badge>
              <Kbd>{t('setup.intro.space')}</Kbd>
              <Kbd>Esc</Kbd>
            </Row>
            <Segmented
              aria-label="Accent"
              value={settings.accent}
              onValueChange={(accent) => setSettings({ ...settings, accent })}
              options={accents.map((value) => ({ value, label: value }))}
            />
          </Section>

          <Section title="Buttons">
            <Row>
              <Button variant="primary" iconRight={<ArrowRight />}>
                {t('setup.install')}
              </Button>
              <Button icon={<FolderOpen />}>{t('setup.change')}</Button>
              <Button variant="ghost">{t('setup.done.close')}</Button>
            </Row>
            <Row>
              <Button variant="primary" size="sm">
                {t('setup.updateButton')}
              </Button>
              <Button size="sm" icon={<FolderOpen />}>
                {t('setup.change')}
              </Button>
              <Button variant="primary" loading>
                {t('setup.install')}
              </Button>
              <Button disabled icon={<RotateCcw />}>
                {t('setup.failed.retry')}
              </Button>
            </Row>
            <Row>
              <IconButton label={t('setup.tour.play')} shortcut="Space">
                <Play />
              </IconButton>
              <IconButton label={t('setup.tour.mute')} variant="secondary">
                <Volume2 />
              </IconButton>
              <IconButton label="Settings" size="sm" variant="secondary">
                <Settings />
              </IconButton>
              <IconButton label={t('setup.tour.next')} loading>
                <Play />
              </IconButton>
              <Button block variant="primary" iconRight={<ArrowRight />}>
                {t('setup.done.launch')}
              </Button>
            </Row>
          </Section>

          <Section title="Toggles">
            <Segmented
              block
              aria-label={t('setup.language')}
              value={language}
              onValueChange={(value) => {
                setLanguage(value);
                switchLanguage(value);
              }}
              options={setupLanguages.map(({ value, label }) => ({ value, label }))}
            />
            <Segmented
              aria-label="Size"
              value={size}
              onValueChange={setSize}
              options={[
                { value: 'sm', label: 'Small' },
                { value: 'md', label: 'Medium' },
                { value: 'lg', label: 'Large', disabled: true },
              ]}
            />
            <label className="setup__check">
              <Checkbox checked={checks.a} onCheckedChange={(v) => setChecks({ ...checks, a: v === true })} />
              {t('setup.desktopShortcut')}
            </label>
            <label className="setup__check">
              <Checkbox checked={checks.b} onCheckedChange={(v) => setChecks({ ...checks, b: v === true })} />
              {t('setup.startMenuShortcut')}
            </label>
            <label className="setup__check">
              <Checkbox checked="indeterminate" />
              {t('setup.launchAfter')}
            </label>
            <label className="setup__check">
              <Checkbox checked disabled />
              Disabled
            </label>
          </Section>

          <Section title="Feedback">
            <ProgressBar value={progress} label={t('setup.progress.title')} />
            <div className="flex items-center justify-between text-xs text-ink-3">
              <span className="truncate">C:\Users\Player\AppData\Local\NyxolLauncher</span>
              <span className="qo-tabular">{Math.round(progress * 100)}%</span>
            </div>
            <ProgressBar value={null} label={t('setup.progress.title')} />
            <ProgressBar value={0.8} size="sm" />
            <Row>
              <Spinner />
              <Button size="sm" onClick={() => setProgress((p) => (p >= 1 ? 0 : Math.min(1, p + 0.15)))}>
                +15%
              </Button>
              <span className="text-sm text-ink-2">
                {t('setup.space', { required: formatSize(40), free: formatSize(118400) })}
              </span>
            </Row>
          </Section>

          <Section title="Banners">
            <Banner level="warning" title={t('setup.running')} />
            <Banner level="critical" title={t('setup.failed.title')} message={t('setup.errors.busy')} />
            <Banner level="info" title={t('setup.noPayload')} />
            <Banner level="success" title={t('setup.done.title')} actions={<Button size="sm">{t('setup.done.launch')}</Button>} />
            <Banner level="accent" title={t('setup.tour.label')} />
          </Section>

          <Section title="Surfaces">
            <Surface well className="flex items-center gap-2 py-1.5 pr-1.5 pl-3">
              <span className="truncate flex-1 text-sm">C:\Users\Player\AppData\Local\NyxolLauncher</span>
              <Button size="sm" icon={<FolderOpen />}>
                {t('setup.change')}
              </Button>
            </Surface>
            <Row>
              <Surface className="py-1.5 pl-3 pr-1.5 text-sm">Surface</Surface>
              <Surface interactive className="py-1.5 pl-3 pr-1.5 text-sm">
                Interactive surface
              </Surface>
              <Surface interactive selected className="py-1.5 pl-3 pr-1.5 text-sm">
                Selected
              </Surface>
            </Row>
            <Glass hero shine tabIndex={0} className="gallery__section">
              <span className="text-sm text-ink-2">Hero glass with shine (hover me)</span>
            </Glass>
            <Glass flush className="gallery__section">
              <span className="text-sm text-ink-2">Flush glass, no shadow</span>
            </Glass>
            <Row>
              <Tooltip content={t('setup.tour.skip')} shortcut="Esc">
                <Button size="sm">Tooltip</Button>
              </Tooltip>
              <Tooltip content="">
                <Button size="sm">No tooltip</Button>
              </Tooltip>
              <span className="flex gap-2 text-ink-2" style={{ width: '4rem' }}>
                {Object.entries(captionGlyphs).map(([name, glyph]) => (
                  <span key={name} style={{ width: '0.625rem' }}>
                    {glyph}
                  </span>
                ))}
              </span>
            </Row>
          </Section>
        </div>
      </TooltipProvider>
    </VisualsProvider>
  );
}

import { Clapperboard } from 'lucide-react';
import { useTranslation } from 'react-i18next';

export function ReplayLink({ onOpen }: { onOpen: () => void }) {
  const { t } = useTranslation();
  return (
    <button type="button" className="setup__link setup__replay" onClick={onOpen}>
      <Clapperboard aria-hidden="true" />
      {t('setup.tour.replay')}
    </button>
  );
}

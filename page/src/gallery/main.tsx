import '../styles/index.css';
import './gallery.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { initTranslations } from '../setup/i18n/translations';
import { Gallery } from './Gallery';

// The kit on one page, every component in its states, for review and screenshots. The address's
// hash picks the language ("#ru", "#en"); Uzbek otherwise.
const language = location.hash.slice(1) || 'uz';
await initTranslations(language);
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <Gallery />
  </StrictMode>,
);

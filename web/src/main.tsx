import './core/styles/index.css';
import './core/error-boundary/error-boundary.css';
import './core/layout/layout.css';
import './core/i18n/i18n';
import { boot } from './core/boot/boot';

boot(document.getElementById('root')!);

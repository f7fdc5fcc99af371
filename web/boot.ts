import './styles/main.css';
import { defaultBootSteps, runBoot } from './foundation/boot-sequence';

void runBoot({
  ...defaultBootSteps,
  loadApplication: () => import('./foundation/app'),
});

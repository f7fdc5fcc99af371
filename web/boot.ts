import './styles/main.css';
import { defaultBootSteps, runBoot } from './foundation/shell/boot-sequence';

void runBoot({
  ...defaultBootSteps,
  loadApplication: () => import('./foundation/shell/app'),
  loadSignIn: () => import('./foundation/shell/sign-in-entry'),
});

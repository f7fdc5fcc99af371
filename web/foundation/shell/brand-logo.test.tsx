import { render, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { BrandLogo } from './brand-logo';

describe('BrandLogo', () => {
  it.each(['mark', 'lockup'] as const)('announces the %s as the image "Vellumdesk" only with a title', (variant) => {
    const { container, rerender } = render(<BrandLogo variant={variant} title />);
    expect(screen.getByRole('img', { name: 'Vellumdesk' })).toBeTruthy();
    rerender(<BrandLogo variant={variant} />);
    expect(screen.queryByRole('img')).toBeNull();
    expect(container.querySelector('svg')?.getAttribute('aria-hidden')).toBe('true');
  });
});

import { useId } from 'react';
import { useT } from '@/foundation/base/use-t';
import { ACCESS_TIERS, type AccessTier } from './access-tiers';

const en = {
  heading: 'Access level',
  viewer: 'Viewer',
  viewerText: 'Can view and download files.',
  commenter: 'Commenter',
  commenterText: 'Can also comment on files.',
  contributor: 'Contributor',
  contributorText: 'Can also upload files and run Preflight checks.',
};
const nl = {
  heading: 'Toegangsniveau',
  viewer: 'Kijker',
  viewerText: 'Kan bestanden bekijken en downloaden.',
  commenter: 'Reageerder',
  commenterText: 'Kan ook reageren op bestanden.',
  contributor: 'Bijdrager',
  contributorText: 'Kan ook bestanden uploaden en Preflight-controles uitvoeren.',
};

/** Three radio choices for a team member's access level. */
export function TierSelector({ value, onChange }: { value: AccessTier; onChange: (tier: AccessTier) => void }) {
  const t = useT(en, nl);
  const name = useId();
  return (
    <fieldset className="grid gap-2">
      <legend className="mb-2 text-sm font-medium">{t.heading}</legend>
      {ACCESS_TIERS.map((tier) => (
        <label
          key={tier}
          className="flex cursor-pointer items-start gap-3 rounded-md border p-3 has-[:checked]:border-primary"
        >
          <input
            type="radio"
            name={name}
            value={tier}
            className="mt-0.5 size-4 accent-primary"
            checked={value === tier}
            onChange={() => onChange(tier)}
          />
          <span className="grid gap-0.5">
            <span className="text-sm font-medium">{t[tier]}</span>
            <span className="text-xs text-muted-foreground">{t[`${tier}Text`]}</span>
          </span>
        </label>
      ))}
    </fieldset>
  );
}

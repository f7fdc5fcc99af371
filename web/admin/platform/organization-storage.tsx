import { useState } from 'react';
import { apiClient } from '@/api/api-client';
import type { AdminOrganization } from '@/api/records/platform';
import { formatStorageSize } from '@/api/storage-size';
import { StorageUsageBar } from '@/shared/storage-usage-bar';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { FieldError } from '@/ui/field-error';
import { Input } from '@/ui/input';
import { Label } from '@/ui/label';
import { RadioGroup, RadioGroupItem } from '@/ui/radio-group';
import {
  DEFAULT_STORAGE_LIMIT_BYTES,
  initialStorageLimitForm,
  storageLimitToSend,
  type StorageLimitChoice,
} from './storage-limit';

/** Storage in use and the limit: the default or the organisation's own, in whole GB. */
export function StorageGroup({ organization }: { organization: AdminOrganization }) {
  const organizationId = organization.id;
  const [form, setForm] = useState(() => initialStorageLimitForm(organization));
  const [invalid, setInvalid] = useState(false);
  const saveDefault = useServerAction('changeStorageLimit', {
    failure: 'toast',
    success: 'Reverted to the default storage limit',
    locale: 'en',
  });
  const saveCustom = useServerAction('changeStorageLimit', {
    failure: 'toast',
    success: 'Storage limit updated',
    locale: 'en',
  });
  const sending = saveDefault.sending || saveCustom.sending;

  const save = () => {
    const request = storageLimitToSend(form, organization);
    if (!request.ok) {
      setInvalid(true);
      return;
    }
    const action = request.bytes === null ? saveDefault : saveCustom;
    void action.run(() => apiClient.updateOrganizationStorageLimit(organizationId, request.bytes), {
      organizationId,
    });
  };

  return (
    <section aria-labelledby="storage-title" className="grid gap-3">
      <h2 id="storage-title" className="text-lg font-semibold">
        Storage
      </h2>
      <StorageUsageBar
        usedBytes={organization.storageUsageBytes}
        limitBytes={organization.storageLimitBytes}
        locale="en"
      />
      <form
        className="grid gap-3"
        onSubmit={(event) => {
          event.preventDefault();
          if (!sending) save();
        }}
      >
        <RadioGroup
          aria-label="Storage limit"
          value={form.choice}
          onValueChange={(choice) => setForm((previous) => ({ ...previous, choice: choice as StorageLimitChoice }))}
        >
          <div className="flex items-center gap-2">
            <RadioGroupItem id="storage-default" value="default" />
            <Label htmlFor="storage-default">Default ({formatStorageSize(DEFAULT_STORAGE_LIMIT_BYTES, 'en')})</Label>
          </div>
          <div className="flex items-center gap-2">
            <RadioGroupItem id="storage-custom" value="custom" />
            <Label htmlFor="storage-custom">Custom</Label>
          </div>
        </RadioGroup>
        {form.choice === 'custom' && (
          <div className="grid gap-1">
            <div className="flex items-center gap-2">
              <Input
                type="number"
                min={1}
                step={1}
                inputMode="numeric"
                aria-label="Custom storage limit in GB"
                aria-invalid={invalid || undefined}
                aria-describedby={invalid ? 'storage-limit-error' : undefined}
                className="w-32"
                value={form.gigabytes}
                onChange={(event) => {
                  setInvalid(false);
                  setForm((previous) => ({ ...previous, gigabytes: event.target.value, edited: true }));
                }}
              />
              <span>GB</span>
            </div>
            {invalid && <FieldError id="storage-limit-error">Enter a whole number of GB, at least 1.</FieldError>}
          </div>
        )}
        <Button type="submit" className="justify-self-start" disabled={sending}>
          {sending ? 'Saving...' : 'Save'}
        </Button>
      </form>
    </section>
  );
}

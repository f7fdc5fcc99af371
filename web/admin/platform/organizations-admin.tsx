import { useQuery } from '@tanstack/react-query';
import { useState } from 'react';
import { Link, useNavigate } from 'react-router';
import { apiClient } from '@/api/api-client';
import { portalQueries } from '@/api/portal-queries';
import type { AdminOrganization } from '@/api/records/platform';
import { EnglishOnly } from '@/foundation/base/locale-provider';
import { ActionsMenu } from '@/shared/actions-menu-button';
import { EmptyState } from '@/shared/empty-state';
import { StorageUsageBar } from '@/shared/storage-usage-bar';
import { useServerAction } from '@/shared/use-server-action';
import { Button } from '@/ui/button';
import { DropdownMenuItem } from '@/ui/dropdown-menu';
import { Skeleton } from '@/ui/skeleton';
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from '@/ui/table';
import { CreateOrganizationDialog } from './create-organization-dialog';
import { ownerStateOf } from './owner-invite-state';
import { useImpersonateOrganization } from './use-impersonate-organization';

const PLACEHOLDER_ROWS = 3;

/** The platform administrator's landing page: every organisation. English only. */
export function OrganizationsAdmin() {
  return (
    <EnglishOnly>
      <OrganizationsList />
    </EnglishOnly>
  );
}

function OrganizationsList() {
  const organizations = useQuery(portalQueries('en').organizations());
  const [creating, setCreating] = useState(false);
  const openCreate = () => setCreating(true);

  return (
    <div className="mx-auto grid w-full max-w-5xl gap-6 p-8" lang="en">
      <div className="flex items-center justify-between gap-4">
        <h1 className="text-2xl font-semibold tracking-tight">Organizations</h1>
        <Button onClick={openCreate}>Create new</Button>
      </div>
      {organizations.data?.length === 0 ? (
        <EmptyState
          title="No organizations yet"
          text="Get started by creating your first organization."
          action={<Button onClick={openCreate}>Create organization</Button>}
        />
      ) : (
        <Table>
          <TableHeader>
            <TableRow>
              <TableHead>Name</TableHead>
              <TableHead>Slug</TableHead>
              <TableHead>Owner</TableHead>
              <TableHead>Storage</TableHead>
              <TableHead>
                <span className="sr-only">Actions</span>
              </TableHead>
            </TableRow>
          </TableHeader>
          <TableBody>
            {organizations.data
              ? organizations.data.map((organization) => (
                  <OrganizationRow key={organization.id} organization={organization} />
                ))
              : organizations.isPending &&
                Array.from({ length: PLACEHOLDER_ROWS }, (_, index) => (
                  <TableRow key={index}>
                    {Array.from({ length: 5 }, (_, cell) => (
                      <TableCell key={cell}>
                        <Skeleton className="h-4 w-24" />
                      </TableCell>
                    ))}
                  </TableRow>
                ))}
          </TableBody>
        </Table>
      )}
      <CreateOrganizationDialog open={creating} onOpenChange={setCreating} />
    </div>
  );
}

function OrganizationRow({ organization }: { organization: AdminOrganization }) {
  const navigate = useNavigate();
  const { handleLogInAsAdmin, isImpersonating } = useImpersonateOrganization(organization);
  const invite = useServerAction('sendOwnerInvitationFromList', {
    failure: 'toast',
    success: 'Invitation sent',
    locale: 'en',
  });
  const { action } = ownerStateOf(organization.ownerInviteStatus);
  const page = `/organizations/${encodeURIComponent(organization.id)}`;

  return (
    <TableRow className="cursor-pointer" onClick={() => void navigate(page)}>
      <TableCell className="font-medium">
        <Link to={page} className="hover:underline" onClick={(event) => event.stopPropagation()}>
          {organization.name}
        </Link>
      </TableCell>
      <TableCell className="text-muted-foreground">{organization.slug}</TableCell>
      <TableCell>{organization.ownerEmail ?? '—'}</TableCell>
      <TableCell>
        <StorageUsageBar
          usedBytes={organization.storageUsageBytes}
          limitBytes={organization.storageLimitBytes}
          locale="en"
          className="min-w-40"
        />
      </TableCell>
      {/* The cell only stops the row's click from reaching the row; the menu is the control. */}
      <TableCell className="w-12 text-right" onClick={(event) => event.stopPropagation()}>
        <ActionsMenu>
          <DropdownMenuItem disabled={isImpersonating} onSelect={() => void handleLogInAsAdmin()}>
            Log in as Admin
          </DropdownMenuItem>
          {action && (
            <DropdownMenuItem
              disabled={invite.sending}
              onSelect={() => void invite.run(() => apiClient.sendAdminInvitation(organization.id))}
            >
              {action}
            </DropdownMenuItem>
          )}
        </ActionsMenu>
      </TableCell>
    </TableRow>
  );
}

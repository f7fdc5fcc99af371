export interface Client {
  id: string;
  name: string;
  /** Whether the signed-in user has starred the client. */
  starred: boolean;
  /** The client's own top folder. */
  folderId: string;
}

export interface ClientTeamMember {
  id: string;
  /** May be empty. */
  name: string;
  email: string;
}

/** One entry of the client list. */
export interface ClientListEntry {
  client: Client;
  /** The client's users, in the server's order. */
  teamMembers: ClientTeamMember[];
}

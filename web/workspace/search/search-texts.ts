/** Texts shared by the search box and the results page. */
export const searchTextsEn = {
  placeholder: 'Search…',
  fileType: 'File',
  projectType: 'Project',
  clientType: 'Client',
  memberType: 'Team member',
  project: 'Project',
  client: 'Client',
  admin: 'Admin',
  clientTeamMember: 'Client team member',
};
export const searchTextsNl = {
  placeholder: 'Zoeken…',
  fileType: 'Bestand',
  projectType: 'Project',
  clientType: 'Klant',
  memberType: 'Teamlid',
  project: 'Project',
  client: 'Klant',
  admin: 'Beheerder',
  clientTeamMember: 'Teamlid van klant',
};

import type { ReactNode } from 'react';
import { Card, CardContent, CardDescription, CardHeader } from '@/ui/card';
import { FieldError } from '@/ui/field-error';
import { BrandLogo } from './brand-logo';

/** The centred card of the sign-in and first-name screens. */
export function AuthCard({ title, subtitle, children }: { title: string; subtitle: ReactNode; children: ReactNode }) {
  return (
    <main className="flex h-full min-h-full items-center justify-center overflow-y-auto bg-brand-tint/40 p-6 dark:bg-background">
      <Card className="w-full max-w-sm">
        <CardHeader className="items-start gap-3">
          <BrandLogo title />
          <h1 className="font-heading text-2xl leading-tight font-semibold">{title}</h1>
          <CardDescription>{subtitle}</CardDescription>
        </CardHeader>
        <CardContent className="flex flex-col gap-4">{children}</CardContent>
      </Card>
    </main>
  );
}

export function FormMessage({ children }: { children: ReactNode }) {
  return <FieldError>{children}</FieldError>;
}

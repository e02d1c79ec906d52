// Veltrane's damage model: the same C++ model as the desktop program and
// veltrane-calc, as WebAssembly. Every object is the JSON veltrane-calc prints.

/** A setup, in the setup file's form; every key may be left out. */
export interface Setup {
  weapon?: "sword" | "spear";
  attack?: number;
  balance?: number;
  will?: number;
  agility?: number;
  extra?: number;
  /** A position (0 to 58) or an exact label. */
  target?: number | string;
  /** Skill to rank, as players write it: "6", "A", "6랭크", "a". */
  ranks?: { [skill: string]: string };
  /** The Dual Spear's; the Dual Sword reads it as off. */
  liberate?: boolean;
}

/** A shown number: an integer, or beyond ±2^53 a string of its digits. */
export type Shown = number | string;

export interface Row {
  label: string;
  normal_min: Shown;
  critical_min: Shown | null;
  normal_max: Shown;
  critical_max: Shown | null;
}

/** What veltrane-calc --format json prints. */
export interface Result {
  weapon: "sword" | "spear";
  liberate: boolean;
  target: { position: number; label: string; defence: number };
  base_damage: { min_with_extra: number; min_without_extra: number; max_with_extra: number; max_without_extra: number };
  rows: Row[];
  /** The setup the numbers were computed from, itself a setup. */
  input: Setup;
}

/** A setup the calculator refuses, with its message and the keys missing or zero. */
export interface Refused {
  input: Setup;
  refused: { message: string; missing: string[] };
}

/** A text or object that is no setup: the kind of fault ("not-json", "not-utf-8", "too-large",
 *  "unknown-key", "unknown-rank", ...), the key at fault ("attack", "ranks.windmill", or ""),
 *  and veltrane-calc's message. */
export interface Fault {
  error: { kind: string; key: string; message: string };
}

export interface ComparedValue {
  a: Shown | null;
  b: Shown | null;
  delta: Shown | null;
}

/** What veltrane-calc --compare --format json prints. */
export interface Comparison {
  a: Result;
  b: Result;
  rows: { label: string; normal_min: ComparedValue; critical_min: ComparedValue; normal_max: ComparedValue; critical_max: ComparedValue }[];
}

/** What veltrane-calc --explain ROW --format json prints: how one row's numbers are made. */
export interface Explanation {
  input: Setup;
  weapon: "sword" | "spear";
  liberate: boolean;
  target: { position: number; label: string; defence: number };
  base_offset: number;
  row: number;
  label: string;
  steps: {
    name: string;
    label: string;
    formula: string;
    operands: { name: string; value: number }[];
    operations: { left: number; op: "+" | "-" | "*" | "/"; right: number; result: number }[];
    value: number;
    /** In the four values' steps: the number shown. */
    shown?: Shown;
  }[];
}

/** What veltrane-calc --plan FILE [ROW] --format json prints: the way from a start to a goal. */
export interface PlanResult {
  input: Setup;
  goal: Setup;
  ranked_by: "mean" | number;
  steps: {
    change: string;
    from: string | number;
    to: string | number;
    percent: number;
    total_percent: number;
    rows: { row: number; label: string; normal_min: Shown; critical_min: Shown | null; normal_max: Shown; critical_max: Shown | null }[];
  }[];
}

export interface Build {
  name: string;
  setup: Setup;
}

/** What veltrane-calc --advise --format json prints. */
export interface Advice {
  input: Setup;
  ranked_by: "mean" | number;
  steps: {
    change: string;
    from: string | number;
    to: string | number;
    percent: number;
    rows: { row: number; label: string; normal_min: Shown; critical_min: Shown | null; normal_max: Shown; critical_max: Shown | null }[];
  }[];
}

export interface Part {
  key: string;
  label: string;
  kind: "weapon" | "statistic" | "target" | "switch" | "rank";
  reads: { sword: boolean; spear: boolean };
  /** Each value's text (as a link writes it) and label; empty for a statistic. */
  choices: [string, string][];
}

export interface Veltrane {
  /** The setup's parts, in share-link order. */
  readonly parts: Part[];
  readonly weapons: { [name: string]: { id: number; label: string; rows: [string, boolean][] } };
  /** Each target's label and defence, by position. */
  readonly targets: [string, number][];
  /** The most bytes a setup file may hold. */
  readonly maxSetupSize: number;
  /** The worked example (the Dual Sword's, every rank at its highest), as a share link's query. */
  readonly exampleLink: string;

  evaluate(setup: Setup): Result | Refused | Fault;
  /** A and B; when one is refused or no setup, { a: ... } or { b: ... } with its refusal or fault. */
  compare(a: Setup, b: Setup): Comparison | { a: Refused | Fault } | { b: Refused | Fault };
  /** Ranked by the mean change of every row (row 0, the default) or by one row, from 1. */
  advise(setup: Setup, row?: number): Advice | Refused | Fault;
  /** How one row (from 1) is made: every operand and rounded step, from the statistics to the shown numbers. */
  explain(setup: Setup, row: number): Explanation | Refused | Fault;
  /** The way from start to goal (the same weapon; the target and Liberate are the start's), ranked by the
   *  mean (row 0, the default) or by one row; { start: ... } or { goal: ... } for one that cannot be computed. */
  plan(start: Setup, goal: Setup, row?: number): PlanResult | { start: Refused | Fault } | { goal: Refused | Fault } | Fault;
  /** A file of saved builds read, as veltrane-calc --build reads it. */
  readBuilds(text: string | Uint8Array | ArrayBuffer): { builds: Build[] } | Fault;
  /** Builds as a file of builds. Throws an Error (with kind and key) for what is no list of builds. */
  writeBuilds(builds: Build[]): string;
  /** Text from outside (a build's name, a file's name, a link's value) as it may be shown, by veltrane-calc's
   *  rule for messages: control characters, U+2028/U+2029 and the direction controls (U+202E, ...) as \uXXXX
   *  escapes, cut after `shown` code points (40 by default; Infinity for none) with "…". Never throws for a
   *  string: a lone surrogate is read as U+FFFD. */
  shownText(text: string, shown?: number): string;
  /** The same in double quotes, the quote and the backslash escaped: how veltrane-calc quotes a text. */
  quote(text: string, shown?: number): string;
  /** The name a copy of a build takes when its own is taken: "x" gives "x (2)", "x (2)" gives "x (3)", the
   *  number counted as text however long it is. Any other name ending in brackets ("x (0)", "x (007)",
   *  "x ()") gets " (2)" after it. From any name the next names never repeat. A lone surrogate is read as
   *  U+FFFD. */
  nextName(name: string): string;
  /** The first of name, nextName(name), nextName(nextName(name)), ... that is not taken. */
  freeName(name: string, taken: Set<string> | ((name: string) => boolean)): string;
  /** A setup file's text, or its bytes, read as veltrane-calc --setup reads it. */
  readSetup(text: string | Uint8Array | ArrayBuffer): { setup: Setup } | Fault;
  /** The setup file's text. Throws an Error (with kind and key) for what is no setup. */
  writeSetup(setup: Setup): string;
  /** A share link, or its part after '#'. `setup` holds the parts whose text is a value of theirs. `bad` maps
   *  every other key, as written (decoded), to its text: a part's text that is no value of it; a part's key
   *  given twice, with its first text (which value was meant is not known, so the part counts as bad and
   *  no number comes from it); a key that is no part's (with its first text, if given twice). `duplicate`
   *  lists the parts' keys given twice, when there are any. `empty` is true when the link held no part's key
   *  at all ("#", "#builds", a link cut short before its first key): it holds no setup. */
  readLink(link: string): { setup: Setup; bad: { [key: string]: string }; duplicate?: string[]; empty?: true };
  /** The share link's part after '#'. Throws an Error (with kind and key) for what is no setup. */
  writeLink(setup: Setup): string;
}

/** The model, once its WebAssembly module has started. */
export function load(): Promise<Veltrane>;
/** The same with callbacks: ready is called at once where the module compiles on the calling thread. */
export function start(ready: (v: Veltrane) => void, failed: (error: unknown) => void): void;

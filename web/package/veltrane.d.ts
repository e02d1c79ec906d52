// Veltrane's damage model: the same C++ model as the desktop program and
// veltrane-calc, as WebAssembly. Every object is the JSON veltrane-calc prints.
//
// One error contract for every call:
// - A fault of what was given (a text or object that is no setup, a row the
//   weapon's table lacks, a goal of the other weapon) is an answer, never a
//   throw: { error: { kind, key, message } } (a Fault).
// - A setup the calculator refuses is an answer too: { input, refused: { message,
//   missing } } (a Refused), with the calculator's Korean message.
// - An argument of the wrong type throws a TypeError: a setup that is not an
//   object (or that JSON.stringify cannot write), a text that is not a string
//   (or, where a file's bytes are allowed, a Uint8Array or an ArrayBuffer), a
//   row that is not a whole number, builds that are not an array, ... Nothing
//   is coerced: readSetup(1e10) is a TypeError, not a file of 1e10 bytes.
// - The writers (writeSetup, writeLink, writeBuilds) have no answer to carry a
//   fault in: given no setup they throw a ModelError, an Error with the
//   Fault's kind and key.
// - A value JSON.stringify cannot write (NaN, Infinity, -Infinity, undefined)
//   in a setup or a build is named as given in the fault ("found NaN").
// - Any other Error is the calculator's own failure ("the calculator is out of
//   memory").

/** A writer of files of builds (VeltraneModel.buildsFiles). */
export interface BuildsFiles<File = string> {
  /** The next builds of the shelf, in order: the files they finished (each a file of builds' text), as soon
   *  as the next build would take one over the limit. @throws TypeError when builds is not an array; a
   *  ModelError for a build that is none, or whose name the file being written holds already (the writer
   *  then ends). */
  add(builds: Build[]): File[];
  /** The last file (an empty file of builds only when no file came before), how many builds the files
   *  hold, and each build too large for a file of its own, left out: its place among those added (from 0),
   *  its name quoted and shortened, and the model's message. The writer then ends. */
  end(): { files: File[]; written: number; tooLarge: { index: number; name: string; message: string }[] };
  /** Ends a writer that will not be ended, freeing the file it holds. */
  cancel(): void;
}

/** A setup, in the setup file's form; every key may be left out. */
export interface Setup {
  /** "sword" or "spear". Any string is taken, as the model judges it (another is an "unknown-weapon"
   *  Fault): an object literal's `weapon: "spear"` is a string to TypeScript, and needs no cast. */
  weapon?: "sword" | "spear" | (string & {});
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
  /** The row's number in its weapon's table, from 1. */
  row: number;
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

/** The kind of a fault. A text or object that is no setup (or no file of builds):
 *  - "not-json": not JSON (the message says where);
 *  - "not-utf-8": bytes that are no UTF-8 (UTF-16 included);
 *  - "too-large": larger than maxSetupSize bytes, refused unread (writeBuilds: builds that take more than
 *    one file, which buildsFiles writes);
 *  - "too-deep": JSON nested more than 64 deep;
 *  - "not-setup": JSON, but not an object (or, for readBuilds, no {"builds": [...]});
 *  - "unknown-key": a key no setup (or build) has;
 *  - "duplicate-key": a key given twice, or two builds of one name;
 *  - "wrong-type": a value of the wrong JSON type, or a fraction where a whole number belongs;
 *  - "beyond-range": a whole number beyond the signed 32-bit range;
 *  - "unknown-weapon", "unknown-target", "unknown-skill", "unknown-rank": a value or skill the model lacks;
 *  - "missing-key": a build without its name or its setup;
 *  - "builds-file": a file of builds where a setup was asked (readSetup, evaluate, ...): a build is to be
 *    chosen from it;
 *  - "setup-file": a setup file (or a saved result) where a file of builds was asked (readBuilds,
 *    writeBuilds).
 *  Of what was asked about a setup:
 *  - "unknown-row": a row the weapon's table lacks (explain, advise, plan): any whole number outside the
 *    table, 0 for explain, and one past 32 bits alike, named in the message as given;
 *  - "other-weapon": a plan's goal of the other weapon. */
export type FaultKind =
  | "not-json"
  | "not-utf-8"
  | "too-large"
  | "too-deep"
  | "not-setup"
  | "unknown-key"
  | "duplicate-key"
  | "wrong-type"
  | "beyond-range"
  | "unknown-weapon"
  | "unknown-target"
  | "unknown-skill"
  | "unknown-rank"
  | "missing-key"
  | "builds-file"
  | "setup-file"
  | "unknown-row"
  | "other-weapon";

/** A fault of what was given: its kind, the key at fault ("attack", "ranks.windmill",
 *  "builds[2].name", "row", "weapon", or "" for the text as a whole) and veltrane-calc's message,
 *  one line in English. A text or object that is no setup (or no file of builds) also has `text`,
 *  the fault in Korean for a player, naming the field by its label ("윈드밀: 없는 랭크입니다"); a fault
 *  of what was asked ("unknown-row", "other-weapon") has none. */
export interface Fault {
  error: { kind: FaultKind; key: string; message: string; text?: string };
}

/** What the writers throw when given no setup: the Fault's message, kind and key. */
export interface ModelError extends Error {
  kind: FaultKind;
  key: string;
}

export interface ComparedValue {
  a: Shown | null;
  b: Shown | null;
  delta: Shown | null;
  /** The three as a table shows them: "" where a side lacks the value, the difference signed ("+22",
   *  "-3", "0"). */
  shown: { a: string; b: string; delta: string };
}

/** What veltrane-calc --compare --format json prints: B's rows in its order, then A's rows B lacks. */
export interface Comparison {
  a: Result;
  b: Result;
  rows: {
    label: string;
    /** The row's number in A's and in B's table, from 1; null where that table lacks the row. */
    row_a: number | null;
    row_b: number | null;
    normal_min: ComparedValue;
    critical_min: ComparedValue;
    normal_max: ComparedValue;
    critical_max: ComparedValue;
  }[];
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
    /** The model's name of the step ("attack_term") and its Korean label ("공격 항"). */
    name: string;
    label: string;
    /** In the model's names ("attack - defence + base_offset"), and in Korean ("공격력 - 방어력 + 기본 보정값"). */
    formula: string;
    formula_text: string;
    /** Each operand by the model's name ("will") and its Korean label ("의 지"). */
    operands: { name: string; label: string; value: number }[];
    operations: { left: number; op: "+" | "-" | "*" | "/"; right: number; result: number }[];
    value: number;
    /** In the four values' steps: the number shown. */
    shown?: Shown;
  }[];
  /** The breakdown as the lines `veltrane-calc --explain ROW` prints, in Korean (the row, the target,
   *  then each step, its operands and operations indented by two spaces). */
  lines: string[];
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
    /** The part's label ("공격력", "윈드밀"). */
    label: string;
    /** The step as a table shows it: the values as a player reads them ("9000", "A랭크"), both figures
     *  signed to two decimals ("+1.31", "0") and, ranked by a row, that row's change of its shown normal
     *  maximum ("+17"). */
    shown: { from: string; to: string; percent: string; total_percent: string; row_gain?: string };
    rows: { row: number; label: string; normal_min: Shown; critical_min: Shown | null; normal_max: Shown; critical_max: Shown | null }[];
  }[];
}

/** Each part's key to the text a form's field takes: a statistic's as given, a choice's value as a link
 *  writes it ("A" for "a랭크", a target's position for its label), "" for a part not given. Given to
 *  readForm, these texts read as the link they came from. */
export type FormTexts = { [key: string]: string };

export interface Build {
  name: string;
  setup: Setup;
}

/** A file of builds being read a part at a time (Veltrane.buildsReader). */
export interface BuildsReader {
  /** Reads at most count (default 1000; Infinity for the rest) more builds: { builds } while the file
   *  goes on; { builds, done: true } at the end of a file of builds, the builds of every answer in order
   *  being what readBuilds gives; or readBuilds' Fault, when the file is no file of builds, the builds of
   *  the answers before it not counting. The reader closes itself with done or a Fault.
   *  @throws TypeError when count is not a whole number from 1 (or Infinity); an Error once the reader
   *  has finished or is closed. */
  next(count?: number): { builds: Build[]; done?: true } | Fault;
  /** Frees the reader and its copy of the file at once; nothing once it has finished. */
  close(): void;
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
    /** The skill's or statistic's label: "스매시 마스터리", "공격력". */
    label: string;
    /** The step as a front end shows it: from and to as a rank's label ("8랭크") or the statistic's
     *  value, the figure signed to two decimals ("+1.31", "0"), the largest gain of a shown normal
     *  maximum ("+42") and its row (from 1), and, ranked by a row, that row's gain ("+17"). */
    shown: { from: string; to: string; percent: string; gain: string; gain_row: number; row_gain?: string };
    rows: { row: number; label: string; normal_min: Shown; critical_min: Shown | null; normal_max: Shown; critical_max: Shown | null }[];
  }[];
}

/** What a part of a form lacks: a text that is no value of it, a key a link gave twice (its first text
 *  kept), a field the weapon needs left empty, a main statistic typed as 0. */
export type PartFaultKind = "bad" | "twice" | "missing" | "zero";

/** A form read as it shows itself. */
export interface FormRead {
  /** The parts whose text is a value of theirs. */
  setup: Setup;
  /** Each part at fault, with its note in Korean ("정수만 쓸 수 있습니다 (...)", "0이면 계산할 수 없습니다"). */
  faults: { [key: string]: { kind: PartFaultKind; text: string } };
  /** The share link's part after '#': every text as typed, a bad one included, a part given twice written twice. */
  link: string;
  /** Nothing typed: every text empty, a switch at its first state aside. */
  untouched: boolean;
  /** Why there are no numbers, in Korean: a text that is no value, or the calculator's refusal. Absent when
   *  accepted. */
  message?: string;
  /** What evaluate gives for the setup read: its results or its refusal. Absent while a text is bad or given
   *  twice: no number comes from a form whose values are not all known. */
  evaluation?: Result | Refused;
  /** When accepted, the texts a form shows beside the numbers, each written by the model. */
  shown?: {
    /** The weapon as its choice shows it: "듀얼소드". */
    weapon: string;
    /** Liberate's state, for a weapon that reads it: "리버레이트 On". */
    liberate?: string;
    /** The target with its defence: "에피소드1 보스 최대 (방어력 2028)". */
    target: string;
    /** The base damages' line: "기본 데미지 최소 5697.6 (추가 피해 없이 5497.6), ...". */
    base: string;
    /** Each row's four values as shown (normal min, critical min, normal max, critical max); "" where none. */
    rows: [string, string, string, string][];
    /** Each part's value as shown ("A랭크", "On", "8000"); "" while absent. */
    values: { [key: string]: string };
  };
}

export interface Part {
  key: string;
  label: string;
  kind: "weapon" | "statistic" | "target" | "switch" | "rank";
  reads: { sword: boolean; spear: boolean };
  /** Each value's text (as a link writes it) and label; empty for a statistic. */
  choices: [string, string][];
}

/** The model, once loaded: its lists (frozen, the same for every caller) and one method for each call. */
export interface Veltrane {
  /** The setup's parts, in share-link order. */
  readonly parts: readonly Part[];
  readonly weapons: { readonly [name: string]: { id: number; label: string; rows: readonly [string, boolean][] } };
  /** Each target's label and defence, by position. */
  readonly targets: readonly [string, number][];
  /** The most bytes a setup file may hold. */
  readonly maxSetupSize: number;
  /** The worked example (the Dual Sword's, every rank at its highest), as a share link's query. */
  readonly exampleLink: string;
  /** The "too-large" Fault, for a tool that refuses a file by its size before reading it (as readSetup
   *  and readBuilds do a text longer than maxSetupSize). */
  readonly tooLarge: Fault;
  /** The Korean words shown beside the numbers, as veltrane-calc shows them: each value's heading
   *  ({ normal_min: "일반 최소", ... }), the attack column's ("공격"), a comparison's difference ("차이"),
   *  a ranking by the mean of every row, the heading of the gain of the row ranked by ("기준 행 이득"),
   *  a key given twice, and each target with its defence by position ("에피소드1 보스 최대 (방어력 2028)"). */
  readonly words: {
    readonly values: { readonly normal_min: string; readonly critical_min: string; readonly normal_max: string; readonly critical_max: string };
    readonly attack: string;
    readonly difference: string;
    readonly mean: string;
    readonly row_gain: string;
    readonly twice: string;
    readonly targets: readonly string[];
  };

  /** @throws TypeError when setup is not an object. */
  evaluate(setup: Setup): Result | Refused | Fault;
  /** A and B; when one is refused or no setup, { a: ... } or { b: ... } with its refusal or fault (A's
   *  first). @throws TypeError when a or b is not an object. */
  compare(a: Setup, b: Setup): Comparison | { a: Refused | Fault } | { b: Refused | Fault };
  /** Ranked by the mean change of every row (row 0, the default) or by one row, from 1; any other whole
   *  number is an "unknown-row" Fault. @throws TypeError when setup is not an object or row is not a whole
   *  number. */
  advise(setup: Setup, row?: number): Advice | Refused | Fault;
  /** How one row (from 1) is made: every operand and rounded step, from the statistics to the shown numbers;
   *  any other whole number (0 included) is an "unknown-row" Fault. @throws TypeError when setup is not an
   *  object or row is not a whole number. */
  explain(setup: Setup, row: number): Explanation | Refused | Fault;
  /** The way from start to goal (the same weapon; the target and Liberate are the start's), ranked by the
   *  mean (row 0, the default) or by one row; { start: ... } or { goal: ... } for one that cannot be computed;
   *  a Fault "other-weapon" or "unknown-row". @throws TypeError as advise. */
  plan(start: Setup, goal: Setup, row?: number): PlanResult | { start: Refused | Fault } | { goal: Refused | Fault } | Fault;
  /** A file of saved builds read, as veltrane-calc --build reads it; a setup file is a "setup-file" Fault.
   *  @throws TypeError when text is not a string, a Uint8Array or an ArrayBuffer. */
  readBuilds(text: string | Uint8Array | ArrayBuffer): { builds: Build[] } | Fault;
  /** The same file read a part at a time, so that no one call holds up a page however large the file
   *  (see BuildsReader). Its bytes are copied into the model's memory once, for the reader's life; a text
   *  longer than maxSetupSize is not copied, and the reader's first answer is the "too-large" Fault.
   *  @throws TypeError as readBuilds. */
  buildsReader(text: string | Uint8Array | ArrayBuffer): BuildsReader;
  /** Builds as a file of builds. @throws TypeError when builds is not an array; a ModelError (kind and key,
   *  "builds[0].name") for what is no list of builds, and of kind "too-large" for builds that take more than
   *  one file (maxSetupSize): buildsFiles writes them. */
  writeBuilds(builds: Build[]): string;
  /** A writer of a shelf of builds as numbered files of builds, each within maxSetupSize, so that every
   *  reader takes each back; one file, writeBuilds' text, when everything fits. */
  buildsFiles(options?: { bytes?: false }): BuildsFiles<string>;
  /** The same, each file as its UTF-8 bytes, as a download takes them. */
  buildsFiles(options: { bytes: true }): BuildsFiles<Uint8Array>;
  /** Text from outside (a build's name, a file's name, a link's value) as it may be shown, by veltrane-calc's
   *  rule for messages: control characters, U+2028/U+2029 and the direction controls (U+202E, ...) as \uXXXX
   *  escapes, cut after `shown` code points (40 by default; Infinity for none) with "…". Never throws for a
   *  string: a lone surrogate is read as U+FFFD. @throws TypeError when text is not a string or shown is
   *  neither a whole number from 0 nor Infinity. */
  shownText(text: string, shown?: number): string;
  /** The same in double quotes, the quote and the backslash escaped: how veltrane-calc quotes a text. */
  quote(text: string, shown?: number): string;
  /** The name a copy of a build takes when its own is taken: "x" gives "x (2)", "x (2)" gives "x (3)", the
   *  number counted as text however long it is. Any other name ending in brackets ("x (0)", "x (007)",
   *  "x ()") gets " (2)" after it. From any name the next names never repeat. A lone surrogate is read as
   *  U+FFFD. @throws TypeError when name is not a string. */
  nextName(name: string): string;
  /** The first of name, nextName(name), nextName(nextName(name)), ... that is not taken. @throws TypeError
   *  when name is not a string or taken neither a Set nor a function. */
  freeName(name: string, taken: Set<string> | ((name: string) => boolean)): string;
  /** A setup file's text, or its bytes, read as veltrane-calc --setup reads it; a file of builds is a
   *  "builds-file" Fault. @throws TypeError when text is not a string, a Uint8Array or an ArrayBuffer. */
  readSetup(text: string | Uint8Array | ArrayBuffer): { setup: Setup } | Fault;
  /** The setup file's text. @throws TypeError when setup is not an object; a ModelError (kind and key) for
   *  what is no setup. */
  writeSetup(setup: Setup): string;
  /** A share link, or its part after '#'. `setup` holds the parts whose text is a value of theirs. `bad` maps
   *  every other key, as written (decoded), to its text: a part's text that is no value of it; a part's key
   *  given twice, with its first text (which value was meant is not known, so the part counts as bad and
   *  no number comes from it); a key that is no part's (with its first text, if given twice). `duplicate`
   *  lists the parts' keys given twice, when there are any. `empty` is true when the link held no part's key
   *  with a value ("#", "#builds", a link cut short before its first value such as "#weapon="): it holds
   *  no setup. A link has no Fault:
   *  what is wrong in it is in `bad`. @throws TypeError when link is not a string (a URL object included:
   *  pass its href). */
  readLink(link: string): { setup: Setup; bad: { [key: string]: string }; duplicate?: string[]; empty?: true };
  /** The texts a form's fields take from a share link (an address, or its part after '#'), every part's
   *  key to its text: a bad text, and a part's given twice, as the link has it. formTexts(writeLink(setup))
   *  gives a setup's. @throws TypeError when link is not a string. */
  formTexts(link: string): FormTexts;
  /** The share link's part after '#'. @throws TypeError when setup is not an object; a ModelError (kind and
   *  key) for what is no setup. */
  writeLink(setup: Setup): string;
  /** A form's texts (each part's key to its text as typed; a part left out is empty) read in one call, as a
   *  form shows them: the setup read, each part's fault, the share link and the evaluation or refusal.
   *  `twice` names the parts a link gave twice (readLink's `duplicate`) whose text is still the one it
   *  kept: they stay marked until the player sets them anew. @throws TypeError when texts is not an object
   *  of part keys to strings, or twice not a list of part keys. */
  readForm(texts: { [key: string]: string }, options?: { twice?: string[] }): FormRead;
}

/** Whether an answer is a Fault ({ error }): the guard that narrows evaluate's, advise's, explain's, ...
 *  answer to the rest. The answers are the objects veltrane-calc prints, told apart by the key each form
 *  alone has, with no key added for it. */
export function isFault(answer: unknown): answer is Fault;
/** Whether an answer is a Refused ({ input, refused }): after isFault and isRefused, evaluate's answer is
 *  a Result. */
export function isRefused(answer: unknown): answer is Refused;

/** The model, once its WebAssembly module has started. */
export function load(): Promise<Veltrane>;
/** The same with callbacks: ready is called once the module has compiled in the background, in a later
 *  task, never during the call. */
export function start(ready: (v: Veltrane) => void, failed: (error: unknown) => void): void;

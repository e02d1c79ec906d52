// The command line the JavaScript module's benchmarks share, and the packages
// it names, loaded:
//   node bench/NAME.mjs [PACKAGE_DIR] [--against OTHER_DIR] [--OPTION N ...]
// PACKAGE_DIR is build/web/package when none is given. Each benchmark names
// its own options, all whole numbers from 1, with their defaults; any other
// option is refused, so that a misspelt one is never silently left at its
// default. node's own parseArgs reads the line.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");

const loaded = async (dir) => (await import(path.join(dir, "veltrane.mjs"))).load();

// { packageDir, againstDir (null without --against), v, other (null without
// --against), and each of counts' options by name, a number }.
export async function benchmarkArgs(counts, argv = process.argv.slice(2)) {
  const options = { against: { type: "string" } };
  for (const name of Object.keys(counts)) options[name] = { type: "string" };
  const { values, positionals } = parseArgs({ args: argv, options, allowPositionals: true });
  if (positionals.length > 1) throw new Error(`one package folder, not ${positionals.length}: ${positionals.join(" ")}`);
  const numbers = {};
  for (const [name, fallback] of Object.entries(counts)) {
    const number = values[name] === undefined ? fallback : Number(values[name]);
    if (!(Number.isInteger(number) && number >= 1)) throw new Error(`--${name} takes a whole number from 1`);
    numbers[name] = number;
  }
  const packageDir = path.resolve(positionals[0] ?? path.join(root, "build/web/package"));
  const againstDir = values.against === undefined ? null : path.resolve(values.against);
  const v = await loaded(packageDir);
  const other = againstDir === null ? null : await loaded(againstDir);
  return { packageDir, againstDir, v, other, ...numbers };
}

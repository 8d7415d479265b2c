// Reads {"schemas": {name: schema}, "documents": [{"schema": name, "text": json}]}
// from the file named on the command line, compiles every schema with ajv in
// strict mode and prints one line per document: its index and "valid" or
// "invalid". A schema that does not compile ends the run with exit code 2.
import { readFileSync } from 'node:fs';
import Ajv from 'ajv';

const input = JSON.parse(readFileSync(process.argv[2], 'utf8'));
const ajv = new Ajv({ strict: true, allErrors: true });
const validators = {};
for (const [name, schema] of Object.entries(input.schemas)) {
  try {
    validators[name] = ajv.compile(schema);
  } catch (error) {
    console.log(`schema ${name} does not compile: ${error.message}`);
    process.exit(2);
  }
  console.log(`schema ${name} compiles`);
}
input.documents.forEach((entry, index) => {
  const valid = validators[entry.schema](JSON.parse(entry.text));
  console.log(`${index} ${valid ? 'valid' : 'invalid'}`);
});

// Validates a .glb or .gltf file with the Khronos glTF validator (npm package gltf-validator,
// installed by scripts/setup into tools/node_modules) and prints its counts and messages:
//   errors=E warnings=W infos=I hints=H
//   SEVERITY CODE POINTER: MESSAGE          (one line per issue)
// Exit status 0 when the file has no errors and no warnings, 1 otherwise, 2 when it cannot run.
// Usage: node tools/validate-gltf.js FILE
'use strict';
const fs = require('fs');
const path = require('path');

let validator;
try {
  validator = require(path.join(__dirname, 'node_modules', 'gltf-validator'));
} catch (e) {
  console.error('validate-gltf: the gltf-validator package is missing; run scripts/setup');
  process.exit(2);
}

const file = process.argv[2];
if (!file) {
  console.error('usage: node tools/validate-gltf.js FILE');
  process.exit(2);
}
const folder = path.dirname(file);
const severities = ['ERROR', 'WARNING', 'INFO', 'HINT'];

validator
  .validateBytes(new Uint8Array(fs.readFileSync(file)), {
    uri: path.basename(file),
    maxIssues: 1000,
    // Files the model names (its .bin and textures) are read from its folder.
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        fs.readFile(path.join(folder, decodeURIComponent(uri)), (err, data) =>
          err ? reject(err.toString()) : resolve(new Uint8Array(data)));
      }),
  })
  .then((report) => {
    const issues = report.issues;
    console.log(`errors=${issues.numErrors} warnings=${issues.numWarnings} infos=${issues.numInfos} ` +
                `hints=${issues.numHints}`);
    for (const m of issues.messages)
      console.log(`${severities[m.severity] || m.severity} ${m.code} ${m.pointer || ''}: ${m.message}`);
    process.exit(issues.numErrors === 0 && issues.numWarnings === 0 ? 0 : 1);
  })
  .catch((error) => {
    console.error(`validate-gltf: ${error}`);
    process.exit(2);
  });

// cad_workflow_test placeholder
